// Text: UTF-8 decoding, FreeType rasterizing with the game's font, and labels
// drawn on the real headless GL context.
#include "engine/label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/font_rasterizer.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// Follows text from bytes to pixels: UTF-8 is decoded to code points, the rasterizer turns a
// string into an RGBA bitmap of one line, and a label shows that bitmap as a texture drawn into an
// offscreen target. The fixture tests share one rasterizer instance and need the GL context made
// in SetUp. The death test swaps the global asset root while it runs and must put it back, since
// the other tests name their font by a relative path.
const std::string kFont = "fonts/Birdy Game.ttf";

// Starts at byte 3, the first pixel's alpha, and steps by 4. Faint antialiased edges count too,
// and an empty bitmap gives 0.
int inkPixels(const TextBitmap& b) {
    int n = 0;
    for (size_t i = 3; i < b.rgba.size(); i += 4) n += b.rgba[i] > 0;
    return n;
}

// One U+FFFD stands for each bad byte, not for each bad sequence: the surrogate's ED A0 80 gives
// three, and the good "x" after them survives. Decoding has to resume at the very next byte to get
// this.
TEST(Utf8, DecodesAndReplacesEachBadByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u32string expected;
    };
    // Some literals are split because a hex escape takes in every hex digit after it: "\x80b" in
    // one piece would be read as a single escape, not as the byte 80 and the letter b.
    const std::vector<Case> cases = {
        {"ascii", "Ab 9", U"Ab 9"},
        {"two bytes",
         "D\xC3\xA9"
         "fi",
         U"D\u00E9fi"},
        {"three bytes", "\xE2\x82\xAC", U"\u20AC"},
        {"four bytes", "\xF0\x9F\x8E\xB2", U"\U0001F3B2"},
        {"stray continuation",
         "a\x80"
         "b",
         U"a\uFFFDb"},
        {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"surrogate",
         "\xED\xA0\x80"
         "x",
         U"\uFFFD\uFFFD\uFFFDx"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead",
         "\xFF"
         "z",
         U"\uFFFDz"},
        {"truncated at end", "ok\xE2\x82", U"ok\uFFFD\uFFFD"},
        {"cut short by ascii",
         "\xE2\x82"
         "A",
         U"\uFFFD\uFFFDA"},
    };
    for (const Case& c : cases) EXPECT_EQ(decodeUtf8(c.bytes), c.expected) << c.what;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureHeadlessGL(256, 128); }
    // Bound when the fixture is constructed, so the instance is fetched before SetUp has made the
    // GL context.
    FontRasterizer& fonts = FontRasterizer::getInstance();
};

TEST_F(TextTest, BitmapIsWhiteInkOnOneLineHeightThatGrowsOnlyInWidth) {
    const TextBitmap one = fonts.rasterize(kFont, 40, "1");
    const TextBitmap three = fonts.rasterize(kFont, 40, "111");
    const TextBitmap low = fonts.rasterize(kFont, 40, "ace");
    ASSERT_GT(one.width, 0);
    EXPECT_EQ(one.rgba.size(), size_t(one.width) * one.height * 4);
    EXPECT_GT(inkPixels(one), 20);
    // The bound is two widths, not three, which leaves room for how the glyphs are spaced.
    EXPECT_GT(three.width, 2 * one.width);
    // One line box for any text, baseline in the same place.
    EXPECT_EQ(one.height, three.height);
    // "ace" has neither tall letters nor descenders, so an equal height and baseline show that the
    // box comes from the font and not from the ink.
    EXPECT_EQ(one.height, low.height);
    EXPECT_EQ(one.baseline, low.baseline);
    EXPECT_GE(one.height, 40);
    EXPECT_LT(one.height, 80);
    // Colour is always white: only alpha carries the glyph.
    for (size_t i = 0; i < one.rgba.size(); i += 4)
        ASSERT_TRUE(one.rgba[i] == 255 && one.rgba[i + 1] == 255 && one.rgba[i + 2] == 255) << i;
    // A bigger size gives a taller line.
    EXPECT_GT(fonts.rasterize(kFont, 80, "1").height, one.height + 30);
}

TEST_F(TextTest, InkSitsOnTheBaseline) {
    // "ace" has no descender: its lowest ink row is just above the baseline.
    const TextBitmap b = fonts.rasterize(kFont, 40, "ace");
    // Rows are walked top to bottom, so the last one with a pixel above half alpha wins. With no
    // ink at all the value stays -1.
    int lowest = -1;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.rgba[(size_t(y) * b.width + x) * 4 + 3] > 128) lowest = y;
    // Rows count downwards, so the row just above the baseline is baseline - 1. The slack of 2
    // allows for round letters that dip slightly below it.
    EXPECT_NEAR(lowest, b.baseline - 1, 2);
}

TEST_F(TextTest, NonAsciiLetterGetsItsOwnGlyph) {
    const TextBitmap plain = fonts.rasterize(kFont, 40, "e");
    const TextBitmap accented = fonts.rasterize(kFont, 40, "\xC3\xA9");     // é
    const TextBitmap missing = fonts.rasterize(kFont, 40, "\xEE\x80\x80");  // U+E000: not in the font
    EXPECT_GT(inkPixels(accented), inkPixels(plain));                       // the accent adds ink
    // More ink alone would not prove the accent, since a placeholder box could have plenty.
    // Differing from the bitmap of a character the font lacks shows that a real glyph was found.
    EXPECT_NE(accented.rgba, missing.rgba);
}

TEST_F(TextTest, EmptyTextHasNoWidthButTheLineHeight) {
    const TextBitmap empty = fonts.rasterize(kFont, 40, "");
    // The width is zero but the height is kept, so a label that is emptied does not collapse
    // vertically.
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, fonts.rasterize(kFont, 40, "x").height);
    EXPECT_TRUE(empty.rgba.empty());
}

TEST(TextDeath, MissingOrBrokenFontStopsNamingIt) {
    // In this style the child process runs the test binary afresh, so the directory, the broken
    // file and the asset root are set up again in the child before the statement that exits.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before anything reads it.
    std::ofstream(dir.file("broken.ttf")) << "this is not a font at all";
    const std::string previous = FileUtils::assetRoot();
    FileUtils::setAssetRoot(dir.path());
    // The statement runs in a child process, which must exit with code 3 and print a message
    // matching the pattern. A failed check does not return early, so the restore at the end is
    // still reached.
    EXPECT_EXIT(FontRasterizer::getInstance().rasterize("nowhere.ttf", 20, "a"), ::testing::ExitedWithCode(3),
                "\"nowhere\\.ttf\".*not found");
    EXPECT_EXIT(FontRasterizer::getInstance().rasterize("broken.ttf", 20, "a"), ::testing::ExitedWithCode(3),
                "\"broken\\.ttf\".*not a font");
    FileUtils::setAssetRoot(previous);
}

TEST_F(TextTest, LabelSizeFollowsItsTextAndRasterizesOnlyOnChange) {
    const RefPtr<Label> label = Label::createWithTTF("12", kFont, 40);
    EXPECT_STREQ(label->kind(), "label");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    const TextBitmap bitmap = fonts.rasterize(kFont, 40, "12");
    EXPECT_EQ(label->getContentSize(), Size(float(bitmap.width), float(bitmap.height)));

    // The texture's address shows whether a new bitmap was made: it must stay the same through an
    // equal string and a colour change.
    Texture2D* texture = label->getTexture();
    label->setString("12");
    EXPECT_EQ(label->getTexture(), texture);
    label->setTextColor(Color4B{79, 40, 0, 255});
    EXPECT_EQ(label->getTexture(), texture);  // a tint needs no new bitmap

    label->setString("12345");
    EXPECT_EQ(label->getString(), "12345");
    EXPECT_GT(label->getContentSize().width, bitmap.width * 2);
    EXPECT_EQ(label->getContentSize().height, float(bitmap.height));

    label->setString("");
    // The height still equals that of "12", although nothing is left to show.
    EXPECT_EQ(label->getContentSize(), Size(0, float(bitmap.height)));
}

// Draws the label on opaque black at the middle of a 256 x 128 target and
// returns the brightest pixel (by its largest channel).
std::array<uint8_t, 4> brightestPixel(Label* label) {
    Renderer& renderer = *Director::getInstance()->getRenderer();
    const RefPtr<RenderTarget> target = RenderTarget::create(256, 128);
    label->setPosition(128, 64);
    // What is visited between begin and end goes to the target. The pixels are read only after
    // render() has carried out the drawing; read earlier, they would not show the label.
    target->beginWithClear(renderer, Color4F{0, 0, 0, 1});
    label->visit(renderer, AffineTransform::identity(), 255);
    target->end(renderer);
    renderer.render();
    const std::vector<uint8_t> px = target->readPixels(0, 0, 256, 128);
    // Seeded with the first pixel, which is why the loop starts at byte 4. On an all-black target
    // nothing is brighter, so the result is the clear colour.
    std::array<uint8_t, 4> best = {px[0], px[1], px[2], px[3]};
    for (size_t i = 4; i < px.size(); i += 4) {
        const uint8_t m = std::max({px[i], px[i + 1], px[i + 2]});
        if (m > std::max({best[0], best[1], best[2]})) best = {px[i], px[i + 1], px[i + 2], px[i + 3]};
    }
    return best;
}

TEST_F(TextTest, DrawnLabelShowsTheTextColour) {
    const RefPtr<Label> label = Label::createWithTTF("Moves", kFont, 48);
    EXPECT_EQ(brightestPixel(label.get()), (std::array<uint8_t, 4>{255, 255, 255, 255}));

    label->setTextColor(Color4B{252, 204, 35, 255});
    // Antialiased edges mix with black and come out darker, so the brightest pixel is one the
    // glyph covers fully and shows the text colour itself.
    const auto tinted = brightestPixel(label.get());
    EXPECT_NEAR(tinted[0], 252, 2);
    EXPECT_NEAR(tinted[1], 204, 2);
    EXPECT_NEAR(tinted[2], 35, 2);

    label->setTextColor(Color4B{252, 204, 35, 128});  // half-transparent text over black
    // Red over black is 252 * 128 / 255, about 126.
    EXPECT_NEAR(brightestPixel(label.get())[0], 126, 3);
}

TEST_F(TextTest, EmptyLabelDrawsNothing) {
    const RefPtr<Label> label = Label::createWithTTF("", kFont, 48);
    EXPECT_EQ(brightestPixel(label.get()), (std::array<uint8_t, 4>{0, 0, 0, 255}));
    // Text that was set and then removed must leave no glyphs behind, a different path from a
    // label that was empty from the start.
    label->setString("x");
    label->setString("");
    EXPECT_EQ(brightestPixel(label.get()), (std::array<uint8_t, 4>{0, 0, 0, 255}));
}

}  // namespace
}  // namespace eng
