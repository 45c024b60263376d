// Sprite-frame atlases on the real headless GL context: frame rectangles,
// the shared texture that outlives the texture cache, and broken atlases.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng {
namespace {

// A 48 x 16 atlas: columns 0-15 red; columns 16-47 green in rows 0-7 (the
// top) and blue in rows 8-15. Frame "b" is the green strip, so reading it
// upside down would show blue.
void writeAtlasImage(const std::string& path) {
    std::vector<uint8_t> rgba(48 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 48; ++x) {
            // Four bytes a pixel, rows from the top: pixel (16, 8), the first blue one, starts at
            // byte (8 * 48 + 16) * 4 = 1600.
            uint8_t* p = &rgba[(y * 48 + x) * 4];
            p[0] = x < 16 ? 255 : 0;
            p[1] = x >= 16 && y < 8 ? 255 : 0;
            p[2] = x >= 16 && y >= 8 ? 255 : 0;
            p[3] = 255;
        }
    ASSERT_TRUE(writePng(path, rgba.data(), 48, 16));
}

// The values go into the XML as they are, so a test can pass a malformed rectangle. rotated is a
// whole element, not a word.
std::string frameEntry(const std::string& name, const std::string& rect, const std::string& size,
                       const std::string& rotated = "<false/>") {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>{0,0}</string><key>rotated</key>" + rotated +
           "<key>sourceSize</key><string>" + size + "</string></dict>";
}

// The defaults describe the image writeAtlasImage draws. A broken case overrides one argument and
// leaves the rest valid, so the message it provokes can be about that one alone.
std::string atlas(const std::string& frames, const std::string& metadataSize = "{48,16}",
                  const std::string& format = "2") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>" + format +
           "</integer><key>textureFileName</key><string>atlas.png</string><key>size</key><string>" + metadataSize +
           "</string></dict></dict></plist>\n";
}

// Both frames fit the image exactly: b.png ends at x 16 + 32 = 48, its right edge.
const std::string kGoodFrames =
    frameEntry("a.png", "{{0,0},{16,16}}", "{16,16}") + frameEntry("b.png", "{{16,0},{32,8}}", "{32,8}");

// The frame cache and the texture cache are shared by the whole process, so they are emptied both
// before and after a test. Otherwise a frame or an "atlas.png" loaded by one test could answer for
// the next one's.
class SpriteFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before setAssetRoot, because it points the asset root at the staged assets.
        test::ensureHeadlessGL(64, 64);
        FileUtils::setAssetRoot(dir_.path());
        writeAtlasImage(dir_.file("atlas.png"));
        write("atlas.plist", atlas(kGoodFrames));
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
    }
    void TearDown() override {
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        test::ensureHeadlessGL(64, 64);  // puts the asset root back on the staged assets
    }
    // The temporary stream closes when the statement ends, so the file is complete before a test
    // loads it.
    void write(const std::string& name, const std::string& text) { std::ofstream(dir_.file(name)) << text; }

    // The centre pixel of a sprite drawn alone at the middle of a 64 x 64 target.
    static std::vector<uint8_t> centrePixel(Sprite* sprite) {
        Renderer& renderer = *Director::getInstance()->getRenderer();
        const RefPtr<RenderTarget> target = RenderTarget::create(64, 64);
        // The frames are centred here: b.png covers x 16..48 and y 28..36, a.png 24..40 both ways,
        // so the pixel read below lies inside either.
        sprite->setPosition(32, 32);
        // Cleared to transparent, so a sprite that draws nothing reads as alpha 0 and cannot pass
        // for an opaque colour.
        target->beginWithClear(renderer, Color4F{0, 0, 0, 0});
        sprite->visit(renderer, AffineTransform::identity(), 255);
        target->end(renderer);
        renderer.render();
        return target->readPixels(32, 32, 1, 1);
    }

    test::TempDir dir_;
};

TEST_F(SpriteFrameTest, FramesKeepTheirRectanglesAndShareOneTexture) {
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("atlas.plist");
    SpriteFrame* a = cache.getSpriteFrameByName("a.png");
    SpriteFrame* b = cache.getSpriteFrameByName("b.png");
    EXPECT_EQ(a->getRect(), Rect(0, 0, 16, 16));
    EXPECT_EQ(b->getRect(), Rect(16, 0, 32, 8));
    EXPECT_EQ(b->getOriginalSize(), Size(32, 8));
    EXPECT_EQ(b->getOffset(), Vec2());
    EXPECT_EQ(a->getTexture(), b->getTexture());
    // Asking the texture cache for the image by name gives the very texture the frames use, so the
    // atlas was loaded through that cache and not as a second copy.
    EXPECT_EQ(a->getTexture(), Director::getInstance()->getTextureCache()->addImage("atlas.png"));
    EXPECT_FALSE(cache.hasSpriteFrame("c.png"));

    const RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("b.png");
    EXPECT_EQ(sprite->getContentSize(), Size(32, 8));
}

TEST_F(SpriteFrameTest, FramesStayDrawableAfterTheTextureCacheIsEmptied) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    // From here the frames' own references must keep the texture alive.
    Director::getInstance()->getTextureCache()->removeAllTextures();

    // Red comes from the left square, green from the top strip: right way up.
    struct Case {
        const char* frame;
        uint8_t r, g, b;
    };
    for (const Case& c : {Case{"a.png", 255, 0, 0}, Case{"b.png", 0, 255, 0}}) {
        const RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName(c.frame);
        const std::vector<uint8_t> px = centrePixel(sprite.get());
        EXPECT_EQ(std::vector<uint8_t>({c.r, c.g, c.b, 255}), px) << c.frame;
    }
}

TEST_F(SpriteFrameTest, LoadingAgainKeepsTheFramesAndRemovingForgetsThem) {
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("atlas.plist");
    SpriteFrame* before = cache.getSpriteFrameByName("a.png");
    // Compared by pointer: a second load must leave the existing frame objects in place, since
    // callers may still hold them.
    cache.addSpriteFramesWithFile("atlas.plist");
    EXPECT_EQ(before, cache.getSpriteFrameByName("a.png"));

    // Made before the frames are removed; the sprite must go on drawing from what it holds itself.
    const RefPtr<Sprite> sprite = Sprite::createWithSpriteFrameName("a.png");
    cache.removeSpriteFrames();
    EXPECT_FALSE(cache.hasSpriteFrame("a.png"));
    EXPECT_EQ(std::vector<uint8_t>({255, 0, 0, 255}), centrePixel(sprite.get()));
}

TEST_F(SpriteFrameTest, MissingFrameStopsNamingIt) {
    // In this style the death test starts the test program afresh instead of only forking, so the
    // child goes through SetUp and the lines above again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    // The lookup does not return null for an unknown name: it ends the process with code 3 and
    // names the frame on stderr.
    EXPECT_EXIT(SpriteFrameCache::getInstance()->getSpriteFrameByName("shape_99.png"), ::testing::ExitedWithCode(3),
                "\"shape_99\\.png\".*no sprite frame");
}

// The piece atlas the game ships, from the staged assets.
TEST(ShippedAtlas, HoldsEveryPieceFrame) {
    // There is no fixture here; this call also puts the asset root on the staged assets.
    test::ensureHeadlessGL(64, 64);
    SpriteFrameCache& cache = *SpriteFrameCache::getInstance();
    cache.addSpriteFramesWithFile("AllShapes.plist");
    for (int n = 1; n <= 15; ++n) {
        const std::string name = "shape_" + std::to_string(n) + ".png";
        // Must stop the test: looking up a missing frame below would end the whole process.
        ASSERT_TRUE(cache.hasSpriteFrame(name)) << name;
        EXPECT_EQ(cache.getSpriteFrameByName(name)->getTexture(),
                  cache.getSpriteFrameByName("shape_1.png")->getTexture());
    }
    // Without a fixture's TearDown, the frames would stay in the shared cache for later tests.
    cache.removeSpriteFrames();
}

// what becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. message is a regular expression, hence the escaped dots and braces.
struct BrokenAtlas {
    const char* what;
    std::string text;
    const char* message;
};

// GoogleTest finds this by argument type and prints the case's name in place of the struct's raw
// bytes.
void PrintTo(const BrokenAtlas& c, std::ostream* os) { *os << c.what; }

class BrokenAtlasTest : public SpriteFrameTest, public ::testing::WithParamInterface<BrokenAtlas> {};

TEST_P(BrokenAtlasTest, StopsNamingTheFileAndTheKey) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    write("broken.plist", GetParam().text);
    // The message must name the file first and then match the case's own pattern.
    EXPECT_EXIT(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("broken.plist"), ::testing::ExitedWithCode(3),
                std::string("\"broken\\.plist\".*") + GetParam().message);
}

// Each case breaks one rule. "outside" starts at x 40 and is 16 wide, so it ends at 56, past the
// image's 48; "stale_size" declares 64x16 for the 48x16 image, and both sizes must appear in the
// message.
INSTANTIATE_TEST_SUITE_P(
    Atlases, BrokenAtlasTest,
    ::testing::Values(BrokenAtlas{"rotated", atlas(frameEntry("r.png", "{{0,0},{8,8}}", "{8,8}", "<true/>")),
                                  "frames/r\\.png/rotated.*not supported"},
                      BrokenAtlas{"outside", atlas(frameEntry("o.png", "{{40,0},{16,16}}", "{16,16}")),
                                  "frames/o\\.png/frame.*outside the 48x16"},
                      BrokenAtlas{"malformed_rect", atlas(frameEntry("m.png", "{0,0,16,16}", "{16,16}")),
                                  "frames/m\\.png/frame.*\\{\\{x,y\\},\\{w,h\\}\\}"},
                      BrokenAtlas{"stale_size", atlas(kGoodFrames, "{64,16}"), "metadata/size.*64x16.*48x16"},
                      BrokenAtlas{"format", atlas(kGoodFrames, "{48,16}", "3"), "metadata/format.*only format 2"},
                      BrokenAtlas{"no_metadata", "<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>",
                                  "\"metadata\": missing"}),
    [](const auto& param) { return std::string(param.param.what); });

}  // namespace
}  // namespace eng
