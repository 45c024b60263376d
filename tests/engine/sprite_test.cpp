// Sprites drawn on the real headless GL context: where the image lands and
// which way up, tint and opacity premultiplied, frames of an atlas (trimmed
// ones too), and drawing order among sprites.
#include "engine/sprite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/layer.h"
#include "engine/platform/gl_context.h"
#include "engine/sprite_frame_cache.h"
#include "engine/texture_cache.h"
#include "tests/engine/stage_fixture.h"
#include "tests/support/gl_test_env.h"
#include "tests/support/temp_dir.h"

namespace eng::test {
namespace {

constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255}, kClear{0, 0, 0, 0};

// Writes a straight RGBA image, rows top to bottom.
void writeImage(const std::string& path, int w, int h, const std::vector<Color4B>& pixels) {
    std::vector<uint8_t> rgba;
    for (Color4B c : pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    ASSERT_TRUE(writePng(path, rgba.data(), w, h));
}

class Sprites : public StageTest {
protected:
    static constexpr int kW = 80, kH = 60;

    void SetUp() override {
        StageTest::SetUp();
        context_ = &ensureHeadlessGL(kW, kH);
        scene_->setContentSize(Size(kW, kH));  // built for the window it is drawn in
        FileUtils::setAssetRoot(assets_.path());
        // 4 x 4 in quarters: red, green over blue, white. Quarters of 2 x 2
        // texels keep linear filtering from blending colours where we look.
        const Color4B R = kRed, G = kGreen, B = kBlue, W = kWhite;
        writeImage(assets_.file("quads.png"), 4, 4, {R, R, G, G, R, R, G, G, B, B, W, W, B, B, W, W});
        // A 4 x 2 atlas: a 2 x 2 green frame on the right, transparent left.
        writeImage(assets_.file("atlas.png"), 4, 2, {kClear, kClear, kGreen, kGreen, kClear, kClear, kGreen, kGreen});
        std::ofstream(assets_.file("atlas.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>whole.png</key><dict>
      <key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string></dict>
    <key>trimmed.png</key><dict>
      <key>frame</key><string>{{2,0},{2,2}}</string><key>offset</key><string>{1,1}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{4,4}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>atlas.png</string><key>size</key><string>{4,2}</string></dict>
</dict></plist>)";
    }

    void TearDown() override {
        StageTest::TearDown();
        SpriteFrameCache::getInstance()->removeSpriteFrames();
        Director::getInstance()->getTextureCache()->removeAllTextures();
        FileUtils::setAssetRoot(TRELLIMAR_STAGED_ASSETS);
    }

    // Adds a sprite to the scene, scaled up so each texel covers scale pixels.
    Sprite* place(RefPtr<Sprite> sprite, Vec2 at, float scale, Node* parent = nullptr, int z = 0) {
        sprite->setPosition(at);
        sprite->setScale(scale);
        (parent ? parent : scene_.get())->addChild(sprite.get(), z);
        return sprite.get();
    }

    std::vector<uint8_t> draw() {
        Director::getInstance()->drawScene();
        return context_->readWindowPixels();
    }
    static Color4B at(const std::vector<uint8_t>& pixels, int x, int y) { return pixelAt(pixels, kW, x, y); }

    TempDir assets_;
    GLContext* context_ = nullptr;
};

TEST_F(Sprites, AnImageLandsCentredOnItsPositionTheRightWayUp) {
    Sprite* s = place(Sprite::create("quads.png"), Vec2(40, 30), 5);
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
    EXPECT_EQ(s->sourceName(), "quads.png");
    const auto px = draw();
    // The sprite covers x 30..50, y 20..40 (y up): the image's top row on top.
    EXPECT_EQ(at(px, 35, 35), kRed);
    EXPECT_EQ(at(px, 45, 35), kGreen);
    EXPECT_EQ(at(px, 35, 25), kBlue);
    EXPECT_EQ(at(px, 45, 25), kWhite);
    EXPECT_EQ(at(px, 28, 30), kBlack);
    EXPECT_EQ(at(px, 52, 30), kBlack);
}

TEST_F(Sprites, ATurnedSpriteDrawsItsTurnedQuad) {
    Sprite* s = place(Sprite::create("quads.png"), Vec2(40, 30), 1);
    s->setScale(10, 2.5f);  // 40 x 10, then a quarter turn clockwise: 10 x 40
    s->setRotation(90);
    const auto px = draw();
    EXPECT_NE(at(px, 40, 12), kBlack);
    EXPECT_NE(at(px, 40, 48), kBlack);
    EXPECT_EQ(at(px, 30, 30), kBlack);
    // The image's top row (red, green) now faces right, its left column up.
    EXPECT_EQ(at(px, 42, 45), kRed);
    EXPECT_EQ(at(px, 38, 45), kBlue);
}

struct TintCase {
    const char* name;
    Color3B colour;
    uint8_t opacity;
    uint8_t layerOpacity;
    Color4B expected;  // over black
};

TEST_F(Sprites, TintAndDisplayedOpacityArePremultiplied) {
    const TintCase cases[] = {
        {"opaque", {255, 255, 255}, 255, 255, kWhite},
        {"tinted", {255, 128, 0}, 255, 255, {255, 128, 0, 255}},
        {"half", {255, 255, 255}, 128, 255, {128, 128, 128, 255}},
        {"half of a half layer", {255, 0, 0}, 128, 128, {64, 0, 0, 255}},
        // No one can see it: the window skips it (render targets still get it).
        {"opacity 1 leaves the window alone", {255, 255, 255}, 1, 255, kBlack},
        {"opacity 0 draws nothing", {255, 255, 255}, 0, 255, kBlack},
    };
    const uint8_t white[4] = {255, 255, 255, 255};
    for (const TintCase& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Layer> layer = Layer::create();
        layer->setOpacity(c.layerOpacity);
        scene_->addChild(layer.get());
        Sprite* s =
            place(Sprite::createWithTexture(Texture2D::createFromRGBA(white, 1, 1)), Vec2(40, 30), 20, layer.get());
        s->setColor(c.colour);
        s->setOpacity(c.opacity);
        const Color4B got = at(draw(), 40, 30);
        EXPECT_NEAR(got.r, c.expected.r, 1);
        EXPECT_NEAR(got.g, c.expected.g, 1);
        EXPECT_NEAR(got.b, c.expected.b, 1);
        layer->removeFromParent();
    }
}

TEST_F(Sprites, AtlasFramesDrawTheirRectangleInsideTheirOriginalSize) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("atlas.plist");
    Sprite* whole = place(Sprite::createWithSpriteFrameName("whole.png"), Vec2(20, 30), 10);
    EXPECT_EQ(whole->getContentSize(), Size(2, 2));
    EXPECT_EQ(whole->sourceName(), "whole.png");
    EXPECT_EQ(whole->getTextureRect(), Rect(2, 0, 2, 2));
    // 4 x 4 original; the 2 x 2 drawn part sits one texel right and up of centre.
    Sprite* trimmed = place(Sprite::createWithSpriteFrameName("trimmed.png"), Vec2(60, 30), 5);
    EXPECT_EQ(trimmed->getContentSize(), Size(4, 4));
    const auto px = draw();
    // The frame's texels only, none of the atlas's left half.
    EXPECT_EQ(at(px, 15, 25), kGreen);
    EXPECT_EQ(at(px, 24, 34), kGreen);
    EXPECT_EQ(at(px, 9, 30), kBlack);
    EXPECT_EQ(at(px, 31, 30), kBlack);
    // Trimmed: original covers x 50..70, y 20..40; the drawn part x 60..70, y 30..40.
    EXPECT_EQ(at(px, 65, 35), kGreen);
    EXPECT_EQ(at(px, 55, 35), kBlack);
    EXPECT_EQ(at(px, 65, 25), kBlack);
}

// An image that is mostly transparent border keeps only its visible box (and
// a transparent texel round it). Drawn anywhere, at any scale or turn, loose
// or as an atlas frame, it must give the very pixels the whole image gives:
// uploaded from memory, which never trims, or, for the atlas, kept whole by
// an opaque texel in each far corner, outside the frame.
TEST_F(Sprites, ATrimmedImageDrawsTheSamePixelsAsTheWholeOne) {
    constexpr int kImageW = 36, kImageH = 28;
    std::vector<Color4B> pixels(kImageW * kImageH, kClear);
    for (int y = 9; y < 16; ++y)  // a patch of graded colour and alpha, off centre
        for (int x = 20; x < 29; ++x)
            pixels[size_t(y * kImageW + x)] = {uint8_t(x * 9), uint8_t(255 - y * 11), 180, uint8_t(60 + x * 4 + y)};
    writeImage(assets_.file("trimmed.png"), kImageW, kImageH, pixels);
    std::vector<uint8_t> rgba;
    for (Color4B c : pixels) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    RefPtr<Texture2D> untrimmed = Texture2D::createFromRGBA(rgba.data(), kImageW, kImageH);
    pixels.front() = pixels.back() = kWhite;
    writeImage(assets_.file("whole.png"), kImageW, kImageH, pixels);
    for (const char* name : {"trimmed", "whole"})
        std::ofstream(assets_.file(std::string(name) + "_atlas.plist")) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>)" << name << R"(_frame.png</key><dict>
      <key>frame</key><string>{{18,7},{14,11}}</string><key>offset</key><string>{1,-1}</string>
      <key>rotated</key><false/><key>sourceSize</key><string>{16,14}</string></dict>
  </dict>
  <key>metadata</key><dict><key>format</key><integer>2</integer>
    <key>textureFileName</key><string>)" << name << R"(.png</string><key>size</key><string>{36,28}</string></dict>
</dict></plist>)";

    RefPtr<Sprite> trimmed = Sprite::create("trimmed.png");
    EXPECT_LT(trimmed->getTexture()->pixelsWide(), kImageW / 2);
    EXPECT_EQ(trimmed->getContentSize(), Size(kImageW, kImageH));
    EXPECT_EQ(Sprite::create("whole.png")->getTexture()->pixelsWide(), kImageW);
    EXPECT_EQ(untrimmed->pixelsWide(), kImageW);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("trimmed_atlas.plist");
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("whole_atlas.plist");

    struct Placement {
        const char* name;
        Vec2 at;
        float scaleX, scaleY, rotation;
    };
    const Placement placements[] = {
        {"texel for pixel", Vec2(20, 30), 1, 1, 0},
        {"shrunk off the pixel grid", Vec2(33.37f, 21.81f), 0.63f, 0.71f, 0},
        {"enlarged", Vec2(11.5f, 24.25f), 2.3f, 1.9f, 0},
        {"turned", Vec2(40.2f, 29.6f), 1.4f, 1.4f, 33},
    };
    auto drawnAt = [&](RefPtr<Sprite> sprite, const Placement& p) {
        Sprite* s = place(sprite, p.at, 1);
        s->setScale(p.scaleX, p.scaleY);
        s->setRotation(p.rotation);
        const std::vector<uint8_t> drawn = draw();
        s->removeFromParent();
        return drawn;
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(drawnAt(Sprite::create("trimmed.png"), p), drawnAt(Sprite::createWithTexture(untrimmed.get()), p));
        EXPECT_EQ(drawnAt(Sprite::createWithSpriteFrameName("trimmed_frame.png"), p),
                  drawnAt(Sprite::createWithSpriteFrameName("whole_frame.png"), p));
    }
}

// A 6 x 6 image with a one-texel red rim round a green middle, drawn 48
// pixels square: inset by a texel and a half, the quad keeps its place and
// size while every pixel of it samples the middle alone.
TEST_F(Sprites, ASampleInsetStretchesTheInnerTexelsOverTheWholeQuad) {
    std::vector<Color4B> rimmed(36, kGreen);
    for (int i = 0; i < 6; ++i)
        rimmed[size_t(i)] = rimmed[size_t(30 + i)] = rimmed[size_t(6 * i)] = rimmed[size_t(6 * i + 5)] = kRed;
    writeImage(assets_.file("rimmed.png"), 6, 6, rimmed);
    Sprite* s = place(Sprite::create("rimmed.png"), Vec2(40, 30), 8);  // x 16..64, y 6..54
    const Rect box = s->getBoundingBox();
    const auto plain = draw();
    EXPECT_EQ(at(plain, 16, 30), kRed);
    s->setSampleInset(1.5f);
    EXPECT_EQ(s->getBoundingBox(), box);
    const auto inset = draw();
    for (int y = 6; y < 54; ++y)
        for (int x = 16; x < 64; ++x) ASSERT_EQ(at(inset, x, y), kGreen) << x << ", " << y;
    for (const Vec2 outside : {Vec2(15, 30), Vec2(64, 30), Vec2(40, 5), Vec2(40, 54)})
        EXPECT_EQ(at(inset, int(outside.x), int(outside.y)), kBlack) << outside.x << ", " << outside.y;
}

TEST_F(Sprites, DrawingOrderDecidesWhichSpriteIsOnTop) {
    const uint8_t white[4] = {255, 255, 255, 255};
    auto solid = [&](Color3B c) {
        auto s = Sprite::createWithTexture(Texture2D::createFromRGBA(white, 1, 1));
        s->setColor(c);
        return s;
    };
    Sprite* parent = place(solid({255, 0, 0}), Vec2(20, 30), 10);
    place(solid({0, 255, 0}), Vec2(0.5f, 0.5f), 1, parent, -1);  // under its parent
    Sprite* left = place(solid({0, 0, 255}), Vec2(60, 30), 10, nullptr, 3);
    place(solid({255, 255, 255}), Vec2(60, 30), 10, nullptr, 3);  // same order, added later: on top
    auto px = draw();
    EXPECT_EQ(at(px, 20, 30), kRed);
    EXPECT_EQ(at(px, 60, 30), kWhite);
    left->setLocalZOrder(4);
    px = draw();
    EXPECT_EQ(at(px, 60, 30), kBlue);
}

}  // namespace
}  // namespace eng::test
