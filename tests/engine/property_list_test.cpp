// Property lists: the value tree, the brace strings, and the way a broken
// file stops the program with a message naming it.
#include "engine/property_list.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/file_utils.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// Wraps a value in the XML declaration, doctype and plist root, so a case spells out only the part
// it is about. Cases on the document itself pass their raw text instead.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>\n";
}

// The line breaks and indentation between the elements must not count as content, while the single
// space inside a string element must be kept.
TEST(PropertyList, ReadsEveryValueTypeNestedAndInFileOrder) {
    const PlistValue root = parsePlist("t.plist", plist(R"(
        <dict>
          <key>name</key><string>a &amp; b</string>
          <key>count</key><integer>-42</integer>
          <key>rate</key><real>2.5e1</real>
          <key>on</key><true/>
          <key>off</key><false/>
          <key>empty</key><string/>
          <key>space</key><string> </string>
          <key>list</key>
          <array>
            <integer>1</integer>
            <dict><key>deep</key><real>0.125</real></dict>
            <array/>
          </array>
        </dict>)"));

    // An assertion rather than an expectation, since the dictionary access that follows makes
    // sense only for this type.
    ASSERT_EQ(root.type(), PlistValue::Type::Dict);
    std::vector<std::string> keys;
    for (const auto& [k, v] : root.asDict()) keys.push_back(k);
    // The keys are not in alphabetical order, so a container that sorts them would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "count", "rate", "on", "off", "empty", "space", "list"}));

    // The entity in the file is decoded to a plain ampersand.
    EXPECT_EQ(root.find("name")->asString(), "a & b");
    EXPECT_EQ(root.find("count")->asInteger(), -42);
    // An integer can also be read as a real; the reverse is refused, as the reader's death test
    // shows.
    EXPECT_DOUBLE_EQ(root.find("count")->asReal(), -42.0);
    EXPECT_DOUBLE_EQ(root.find("rate")->asReal(), 25.0);
    EXPECT_TRUE(root.find("on")->asBool());
    EXPECT_FALSE(root.find("off")->asBool());
    EXPECT_EQ(root.find("empty")->asString(), "");
    EXPECT_EQ(root.find("space")->asString(), " ");
    // An absent key gives a null pointer and does not stop the program, unlike a required key
    // asked for through PlistDictReader.
    EXPECT_EQ(root.find("missing"), nullptr);

    const auto& list = root.find("list")->asArray();
    // The size is asserted first because the lines below index three elements.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].asInteger(), 1);
    EXPECT_DOUBLE_EQ(list[1].find("deep")->asReal(), 0.125);
    EXPECT_TRUE(list[2].asArray().empty());
}

// Spaces are allowed around braces, commas and numbers. The result also tests as false when the
// text does not parse, so a bad string can be told from a point at zero.
TEST(PropertyList, BraceStrings) {
    EXPECT_EQ(parsePlistPoint("{3,-4.5}"), Vec2(3, -4.5f));
    EXPECT_EQ(parsePlistPoint(" { 3 , 4 } "), Vec2(3, 4));
    EXPECT_EQ(parsePlistRect("{{1,2},{30,40}}"), Rect(1, 2, 30, 40));
    EXPECT_EQ(parsePlistRect("{ {1, 2} , {30, 40} }"), Rect(1, 2, 30, 40));
    EXPECT_EQ(parsePlistColor("{1,0.5,0,0.25}"), (Color4F{1, 0.5f, 0, 0.25f}));

    // Too few or too many numbers, missing or extra braces, an empty field and stray letters must
    // all fail. So must nan, which the usual C number parsers would accept.
    for (const char* bad : {"", "{}", "3,4", "{3}", "{3,4,5}", "{3,x}", "{3,4", "{{3,4}}", "{3,,4}", "{nan,1}"})
        EXPECT_FALSE(parsePlistPoint(bad)) << bad;
    // A rectangle needs exactly two pairs with a comma between them, so four numbers in one pair
    // of braces are refused.
    for (const char* bad : {"{1,2,3,4}", "{{1,2},{3}}", "{{1,2},{3,4},{5,6}}", "{{1,2}{3,4}}", "{{1,2},{3,4}"})
        EXPECT_FALSE(parsePlistRect(bad)) << bad;
    // Alpha is not optional: three channels do not make a colour.
    EXPECT_FALSE(parsePlistColor("{1,1,1}"));
}

TEST(PropertyList, ReaderAcceptsIntegerForRealAndFallsBackOnlyWhenAbsent) {
    const PlistValue root = parsePlist("t.plist", plist(R"(
        <dict><key>n</key><integer>7</integer><key>flag</key><true/>
          <key>inner</key><dict><key>p</key><string>{1,2}</string></dict></dict>)"));
    // The file name serves the error messages; the values come from the tree already parsed.
    const PlistDictReader r("t.plist", root);
    EXPECT_DOUBLE_EQ(r.real("n"), 7.0);
    // The second argument is the value returned for an absent key. Leaving it out makes the key
    // required.
    EXPECT_DOUBLE_EQ(r.real("absent", 1.5), 1.5);
    EXPECT_TRUE(r.boolean("flag", false));
    // dict() returns a reader for the inner dictionary, so nested values can be read in one chain.
    EXPECT_EQ(r.dict("inner").point("p"), Vec2(1, 2));
}

// A whole document and the error it must cause.
struct BrokenCase {
    const char* what;
    std::string text;
    const char* message;  // regex the error must match, after the file name
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenPlist : public ::testing::TestWithParam<BrokenCase> {};

// The text is parsed from memory, and broken.plist is only the name the message has to repeat.
// Parsing happens in a child process, which must exit with code 3.
TEST_P(BrokenPlist, StopsNamingTheFileAndTheFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const BrokenCase& c = GetParam();
    EXPECT_EXIT(parsePlist("broken.plist", c.text), ::testing::ExitedWithCode(3),
                std::string("\"broken\\.plist\".*") + c.message);
}

// Several messages must also tell where the fault lies: a path of keys joined by slashes, as in
// x/r for key r inside x, or an index such as [0] for an array element.
INSTANTIATE_TEST_SUITE_P(
    Documents, BrokenPlist,
    ::testing::Values(
        BrokenCase{"not xml", "<plist><dict>", "not well-formed XML"},
        BrokenCase{"empty file", "", "not well-formed XML|root element"},
        BrokenCase{"wrong root", "<dict/>", "root element is <dict>"},
        BrokenCase{"two top values", plist("<dict/><dict/>"), "exactly one value"},
        BrokenCase{"no top value", plist(""), "exactly one value"},
        BrokenCase{"key without value", plist("<dict><key>a</key></dict>"), "\"a\" has no value"},
        BrokenCase{"value without key", plist("<dict><string>x</string></dict>"), "expected <key>"},
        BrokenCase{"duplicate key", plist("<dict><key>a</key><true/><key>a</key><false/></dict>"),
                   "\"a\" appears twice"},
        BrokenCase{"unsupported type", plist("<dict><key>d</key><data>AA==</data></dict>"),
                   "unsupported element <data> at d"},
        BrokenCase{"bad integer", plist("<dict><key>n</key><integer>12a</integer></dict>"),
                   "malformed <integer> \"12a\" at n"},
        BrokenCase{"real in integer", plist("<array><integer>1.5</integer></array>"), "malformed <integer>.*\\[0\\]"},
        BrokenCase{"bad real", plist("<dict><key>x</key><dict><key>r</key><real>fast</real></dict></dict>"),
                   "malformed <real> \"fast\" at x/r"},
        BrokenCase{"stray text", plist("<dict>oops<key>a</key><true/></dict>"), "unexpected text"},
        BrokenCase{"filled boolean", plist("<array><true>yes</true></array>"), "must be empty"}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so "not xml" becomes
        // "not_xml". The cast matters because isalnum() is undefined for negative char values.
        std::string name = param.param.what;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Reading through dict("meta") must carry the outer key along, so that a fault inside it is
// reported as meta/absent and not just absent. The integer check also shows that a real is refused
// even when its value is whole.
TEST(PropertyListDeath, ReaderNamesTheKeyPathAndTheTypes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const PlistValue root = parsePlist("r.plist", plist(R"(
        <dict><key>meta</key><dict><key>size</key><string>{1}</string><key>n</key><real>1</real></dict></dict>)"));
    const PlistDictReader r("r.plist", root);
    EXPECT_EXIT(r.dict("meta").string("absent"), ::testing::ExitedWithCode(3),
                "\"r\\.plist\".*key \"meta/absent\": missing");
    EXPECT_EXIT(r.dict("meta").integer("n"), ::testing::ExitedWithCode(3),
                "key \"meta/n\": has type real, expected integer");
    // The value is a string, as it should be, but holds one number where a point needs two. The
    // message quotes the text and the expected form.
    EXPECT_EXIT(r.dict("meta").point("size"), ::testing::ExitedWithCode(3), "\"\\{1\\}\" is not of the form \\{x,y\\}");
    EXPECT_EXIT(r.dict("meta").dict("n"), ::testing::ExitedWithCode(3), "has type real, expected dict");
}

TEST(PropertyListDeath, MissingFileIsNamed) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    // The asset root is shared by the whole process, so it is saved here and put back before the
    // temporary directory goes.
    const std::string previous = FileUtils::assetRoot();
    FileUtils::setAssetRoot(dir.path());
    // In the threadsafe style the child process runs this test again from its start, so it sets an
    // empty asset root of its own before loading.
    EXPECT_EXIT(loadPlist("nowhere.plist"), ::testing::ExitedWithCode(3), "\"nowhere\\.plist\".*not found");
    FileUtils::setAssetRoot(previous);
}

TEST(PropertyList, LoadsFromTheAssetRoot) {
    test::TempDir dir;
    // The unnamed stream closes at the end of the statement, so the file is complete before
    // loadPlist() opens it.
    std::ofstream(dir.file("a.plist")) << plist("<array><string>here</string></array>");
    const std::string previous = FileUtils::assetRoot();
    FileUtils::setAssetRoot(dir.path());
    const PlistValue v = loadPlist("a.plist");
    // Restored as soon as the load is done; the check below needs only the parsed value.
    FileUtils::setAssetRoot(previous);
    EXPECT_EQ(v.asArray().at(0).asString(), "here");
}

}  // namespace
}  // namespace eng
