// Property-list parsing with pugixml, and the brace-string helpers.
#include "engine/property_list.h"

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <type_traits>

#include "engine/file_utils.h"

namespace eng {

// Turns property-list XML into an owned tree of PlistValue and gives checked access to it. Parser
// walks the pugixml document recursively, passing down a path such as frames/a/size so that a
// failure can say where it happened, and builds values bottom-up through the make functions.
// PlistDictReader then looks up keys in a finished tree; it borrows the tree, so the tree has to
// outlive it. Its point, rect and color readers fetch a string entry and hand it to the
// brace-string parsers, which report a wrong shape as nullopt, and the reader turns that into a
// fatal message.
PlistValue PlistValue::makeString(std::string s) {
    PlistValue v;
    v.type_ = Type::String;
    v.string_ = std::move(s);
    return v;
}
PlistValue PlistValue::makeReal(double d) {
    PlistValue v;
    v.type_ = Type::Real;
    v.real_ = d;
    return v;
}
PlistValue PlistValue::makeInteger(int64_t i) {
    PlistValue v;
    v.type_ = Type::Integer;
    v.integer_ = i;
    return v;
}
PlistValue PlistValue::makeBool(bool b) {
    PlistValue v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}
PlistValue PlistValue::makeArray(std::vector<PlistValue> items) {
    PlistValue v;
    v.type_ = Type::Array;
    v.array_ = std::move(items);
    return v;
}
PlistValue PlistValue::makeDict(Entries entries) {
    PlistValue v;
    v.type_ = Type::Dict;
    v.dict_ = std::move(entries);
    return v;
}

const std::string& PlistValue::asString() const {
    assert(type_ == Type::String);
    return string_;
}
// Integers are accepted because files may write a whole number as <integer> where a real is meant;
// PlistDictReader::typed lets the same pair through. Magnitudes above 2^53 may be rounded by the
// conversion.
double PlistValue::asReal() const {
    assert(type_ == Type::Real || type_ == Type::Integer);
    return type_ == Type::Integer ? double(integer_) : real_;
}
int64_t PlistValue::asInteger() const {
    assert(type_ == Type::Integer);
    return integer_;
}
bool PlistValue::asBool() const {
    assert(type_ == Type::Bool);
    return bool_;
}
const std::vector<PlistValue>& PlistValue::asArray() const {
    assert(type_ == Type::Array);
    return array_;
}
const PlistValue::Entries& PlistValue::asDict() const {
    assert(type_ == Type::Dict);
    return dict_;
}

// Linear search in file order, with null also for a value that is not a dict. The pointer leads
// into this value's own storage, so it is good only while the value lives and is not assigned to.
const PlistValue* PlistValue::find(const std::string& key) const {
    if (type_ != Type::Dict) return nullptr;
    for (const auto& [k, v] : dict_)
        if (k == key) return &v;
    return nullptr;
}

const char* plistTypeName(PlistValue::Type type) {
    switch (type) {
        case PlistValue::Type::Dict:
            return "dict";
        case PlistValue::Type::Array:
            return "array";
        case PlistValue::Type::String:
            return "string";
        case PlistValue::Type::Real:
            return "real";
        case PlistValue::Type::Integer:
            return "integer";
        case PlistValue::Type::Bool:
            return "boolean";
    }
    return "?";
}

namespace {

// Returns a view into the caller's characters, not a copy. An all-blank input gives an empty view,
// and the early return keeps npos out of the length arithmetic below.
std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// The whole trimmed text must be one number, otherwise the result is nullopt: "12 " gives 12,
// while "12px" and a blank text are refused. T selects the branch: strtod for float and double,
// from_chars for integers.
template <class T>
std::optional<T> parseNumber(std::string_view text) {
    text = trim(text);
    // from_chars does not accept a leading plus sign, so it is removed here for both branches.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // strtod rather than from_chars: not every C++ library we build with
        // has the floating-point form. The program never changes its locale.
        const std::string copy(text);
        // strtod reports a range error only through errno and leaves errno alone on success, so it
        // must be zeroed first or an older ERANGE would reject a good number.
        char* end = nullptr;
        errno = 0;
        const double value = std::strtod(copy.c_str(), &end);
        // Three separate refusals: trailing characters ("1.5x" stops before the x), a value too
        // large for a double ("1e999"), and the words "inf" and "nan", which strtod itself
        // accepts.
        if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
        if (copy.find_first_of("xXpP") != std::string::npos) return std::nullopt;  // no hexadecimal floats
        return static_cast<T>(value);
    } else {
        T value{};
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // Both tests are needed: ec catches no digits or a value outside T, while "12.5" read as
        // an integer succeeds with 12 and is caught only because end stops at the dot.
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
}

// Element children only; comments and processing instructions are skipped.
// Text between elements must be whitespace.
class Parser {
public:
    explicit Parser(const std::string& fileName) : fileName_(fileName) {}

    // Checks the outer shape, then lets value() recurse. The returned tree holds its own copies of
    // all strings, so it stays usable after the pugixml document is destroyed on return.
    PlistValue document(const std::string& xml) {
        pugi::xml_document doc;
        // Whitespace-only strings are text too (a label of one space).
        const pugi::xml_parse_result result =
            doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
        if (!result) fail("not well-formed XML at byte " + std::to_string(result.offset) + ": " + result.description());
        const pugi::xml_node root = doc.document_element();
        if (std::string_view(root.name()) != "plist")
            fail(std::string("the root element is <") + root.name() + ">, not <plist>");
        const auto children = elements(root, "<plist>");
        if (children.size() != 1) fail("<plist> must hold exactly one value");
        return value(children.front(), "");
    }

private:
    [[noreturn]] void fail(const std::string& reason) const { fatalAssetError(fileName_, reason); }

    static std::string where(const std::string& path) { return path.empty() ? "at the top" : "at " + path; }

    // Collects the child elements in document order. Blank text has to be tolerated because the
    // load flags keep a whitespace-only node when it is its parent's sole child, as in "<dict>
    // </dict>"; CDATA is held to the same rule as plain text.
    std::vector<pugi::xml_node> elements(pugi::xml_node parent, const std::string& what) const {
        std::vector<pugi::xml_node> out;
        for (pugi::xml_node n : parent.children()) {
            if (n.type() == pugi::node_element) {
                out.push_back(n);
            } else if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) {
                if (!trim(n.value()).empty()) fail("unexpected text inside " + what);
            }
        }
        return out;
    }

    // Dispatches on the element name, and recurses through dict() and array(). The path serves
    // only the error messages. No return is needed at the end because fail() does not come back.
    PlistValue value(pugi::xml_node n, const std::string& path) {
        const std::string_view name = n.name();
        if (name == "dict") return dict(n, path);
        if (name == "array") return array(n, path);
        if (name == "string") return PlistValue::makeString(n.text().get());
        if (name == "true" || name == "false") {
            // Whitespace counts as content here: "<true> </true>" has a retained text child and is
            // refused, while "<true/>" and "<true></true>" pass.
            if (n.first_child()) fail("<" + std::string(name) + "/> must be empty " + where(path));
            return PlistValue::makeBool(name == "true");
        }
        if (name == "integer") {
            const auto v = parseNumber<int64_t>(n.text().get());
            if (!v) fail("malformed <integer> \"" + std::string(n.text().get()) + "\" " + where(path));
            return PlistValue::makeInteger(*v);
        }
        if (name == "real") {
            const auto v = parseNumber<double>(n.text().get());
            if (!v) fail("malformed <real> \"" + std::string(n.text().get()) + "\" " + where(path));
            return PlistValue::makeReal(*v);
        }
        fail("unsupported element <" + std::string(name) + "> " + where(path));
    }

    // Children are taken in pairs, key at even index and value at the odd index after it. Three
    // children (key, value, key) therefore reach i = 2 with no partner and stop with "has no
    // value".
    PlistValue dict(pugi::xml_node n, const std::string& path) {
        const auto children = elements(n, "a <dict> " + where(path));
        PlistValue::Entries entries;
        for (size_t i = 0; i < children.size(); i += 2) {
            if (std::string_view(children[i].name()) != "key")
                fail("expected <key> in a <dict> " + where(path) + ", found <" + children[i].name() + ">");
            const std::string key = children[i].text().get();
            const std::string childPath = path.empty() ? key : path + "/" + key;
            // Must come before children[i + 1] is read below, which would otherwise run past the
            // end of the vector.
            if (i + 1 == children.size()) fail("key \"" + childPath + "\" has no value");
            // Refusing duplicates here means find(), which returns the first match, is never
            // ambiguous for a parsed dict. The scan over earlier entries makes the cost grow with
            // the square of the number of keys.
            for (const auto& entry : entries)
                if (entry.first == key) fail("key \"" + childPath + "\" appears twice");
            entries.emplace_back(key, value(children[i + 1], childPath));
        }
        return PlistValue::makeDict(std::move(entries));
    }

    PlistValue array(pugi::xml_node n, const std::string& path) {
        std::vector<PlistValue> items;
        // The size before the push is the new item's index, so the first item under "frames" gets
        // the path "frames[0]" and the next "frames[1]".
        for (pugi::xml_node child : elements(n, "an <array> " + where(path)))
            items.push_back(value(child, path + "[" + std::to_string(items.size()) + "]"));
        return PlistValue::makeArray(std::move(items));
    }

    // A reference, so the caller's string must outlive the parser; parsePlist uses a temporary
    // parser that is gone before it returns.
    const std::string& fileName_;
};

// Splits "{a,b,...}" into its top-level parts (inner braces kept).
std::optional<std::vector<std::string_view>> braceParts(std::string_view text) {
    text = trim(text);
    if (text.size() < 2 || text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::vector<std::string_view> parts;
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') ++depth;
        // Catches text whose first and last braces do not belong together: "{1},{2}" loses its
        // ends, becomes "1},{2", and closes a brace that was never opened.
        if (text[i] == '}' && --depth < 0) return std::nullopt;
        if (text[i] == ',' && depth == 0) {
            parts.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (depth != 0) return std::nullopt;
    // The last part has no comma after it, so it is added after the loop. A trailing comma thus
    // gives an empty last part, which parseNumber later refuses.
    parts.push_back(trim(text.substr(start)));
    return parts;
}

// Demands exactly count parts, each a plain number; nested braces fail in parseNumber. Callers can
// therefore index the result up to count - 1 without checking.
std::optional<std::vector<float>> braceNumbers(std::string_view text, size_t count) {
    const auto parts = braceParts(text);
    if (!parts || parts->size() != count) return std::nullopt;
    std::vector<float> out;
    for (std::string_view p : *parts) {
        const auto v = parseNumber<float>(p);
        if (!v) return std::nullopt;
        out.push_back(*v);
    }
    return out;
}

}  // namespace

PlistValue parsePlist(const std::string& fileName, const std::string& xml) { return Parser(fileName).document(xml); }

PlistValue loadPlist(const std::string& fileName) { return parsePlist(fileName, FileUtils::readAsset(fileName)); }

std::optional<Vec2> parsePlistPoint(const std::string& text) {
    const auto n = braceNumbers(text, 2);
    if (!n) return std::nullopt;
    return Vec2((*n)[0], (*n)[1]);
}

// Two levels: the outer split must give two parts, and each is parsed again as a pair.
// "{{1,2},{3,4}}" becomes origin 1,2 and size 3,4, whereas the flat "{1,2,3,4}" has four parts and
// gives nullopt.
std::optional<Rect> parsePlistRect(const std::string& text) {
    const auto parts = braceParts(text);
    if (!parts || parts->size() != 2) return std::nullopt;
    const auto origin = braceNumbers((*parts)[0], 2);
    const auto size = braceNumbers((*parts)[1], 2);
    if (!origin || !size) return std::nullopt;
    return Rect((*origin)[0], (*origin)[1], (*size)[0], (*size)[1]);
}

std::optional<Color4F> parsePlistColor(const std::string& text) {
    const auto n = braceNumbers(text, 4);
    if (!n) return std::nullopt;
    return Color4F{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
}

// Keeps a pointer to value, not a copy, so the tree must outlive this reader and the readers that
// dict() makes from it. The body uses the members because the parameters have already been moved
// from.
PlistDictReader::PlistDictReader(std::string fileName, const PlistValue& value, std::string path)
    : fileName_(std::move(fileName)), dict_(&value), path_(std::move(path)) {
    if (value.type() != PlistValue::Type::Dict)
        fatalAssetError(fileName_, (path_.empty() ? std::string("the top value") : "\"" + path_ + "\"") + " has type " +
                                       plistTypeName(value.type()) + ", expected dict");
}

void PlistDictReader::fail(const std::string& key, const std::string& reason) const {
    fatalAssetError(fileName_, "key \"" + (path_.empty() ? key : path_ + "/" + key) + "\": " + reason);
}

const PlistValue& PlistDictReader::value(const std::string& key) const {
    const PlistValue* v = dict_->find(key);
    if (!v) fail(key, "missing");
    return *v;
}

// The only leniency is an <integer> where a real is asked for. The reverse fails: <real>1.0</real>
// is not accepted as an integer.
const PlistValue& PlistDictReader::typed(const std::string& key, PlistValue::Type type) const {
    const PlistValue& v = value(key);
    const bool numberForReal = type == PlistValue::Type::Real && v.type() == PlistValue::Type::Integer;
    if (v.type() != type && !numberForReal)
        fail(key, std::string("has type ") + plistTypeName(v.type()) + ", expected " + plistTypeName(type));
    return v;
}

// The child reader extends the path, so a failure for "size" inside "frames" is reported as
// "frames/size".
PlistDictReader PlistDictReader::dict(const std::string& key) const {
    return PlistDictReader(fileName_, typed(key, PlistValue::Type::Dict), path_.empty() ? key : path_ + "/" + key);
}

const std::string& PlistDictReader::string(const std::string& key) const {
    return typed(key, PlistValue::Type::String).asString();
}

double PlistDictReader::real(const std::string& key) const { return typed(key, PlistValue::Type::Real).asReal(); }

// The fallback covers only a missing key; an entry of the wrong type still stops the program. The
// boolean overload with a fallback works the same way.
double PlistDictReader::real(const std::string& key, double fallback) const { return has(key) ? real(key) : fallback; }

int64_t PlistDictReader::integer(const std::string& key) const {
    return typed(key, PlistValue::Type::Integer).asInteger();
}

bool PlistDictReader::boolean(const std::string& key) const { return typed(key, PlistValue::Type::Bool).asBool(); }

bool PlistDictReader::boolean(const std::string& key, bool fallback) const {
    return has(key) ? boolean(key) : fallback;
}

// Looks up the string first, so a missing key or wrong type is reported as such, and only then
// checks the brace form. rect() and color() follow the same two steps.
Vec2 PlistDictReader::point(const std::string& key) const {
    const std::string& text = string(key);
    const auto p = parsePlistPoint(text);
    if (!p) fail(key, "\"" + text + "\" is not of the form {x,y}");
    return *p;
}

Rect PlistDictReader::rect(const std::string& key) const {
    const std::string& text = string(key);
    const auto r = parsePlistRect(text);
    if (!r) fail(key, "\"" + text + "\" is not of the form {{x,y},{w,h}}");
    return *r;
}

Color4F PlistDictReader::color(const std::string& key) const {
    const std::string& text = string(key);
    const auto c = parsePlistColor(text);
    if (!c) fail(key, "\"" + text + "\" is not of the form {r,g,b,a}");
    return *c;
}

}  // namespace eng
