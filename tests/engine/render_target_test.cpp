// Render targets read back what the renderer drew into them: where a quad
// lands, what a scissored clear leaves alone, how the two blend functions
// mix colours, and that end() hands drawing back to the window.
#include "engine/render_target.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <deque>

#include "engine/platform/gl_context.h"
#include "engine/renderer.h"
#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

using test::pixelAt;
using test::quadAt;

constexpr int kSide = 64;
constexpr Color4F kTransparent{0, 0, 0, 0};

class RenderTargetTest : public ::testing::Test {
protected:
    void SetUp() override {
        GLContext& context = test::ensureHeadlessGL(128, 96);
        renderer_.setWindowFramebuffer(context.windowFramebuffer(), context.width(), context.height());
        target_ = RenderTarget::create(kSide, kSide);
    }

    // Queues one solid quad (no texture: the renderer's white texel).
    void drawRect(const Rect& r, Color4B premultiplied, BlendFunc blend = BlendFunc::kPremultiplied) {
        const Quad q = quadAt(r, premultiplied);
        commands_.emplace_back().init(0, nullptr, nullptr, blend, &q, 1);
        renderer_.addCommand(&commands_.back());
    }

    Color4B targetPixel(int x, int y) const { return pixelAt(target_->readPixels(0, 0, kSide, kSide), kSide, x, y); }

    Renderer renderer_;
    RefPtr<RenderTarget> target_;
    std::deque<QuadCommand> commands_;
};

TEST_F(RenderTargetTest, QuadLandsOnItsPixelsWithOriginBottomLeft) {
    target_->beginWithClear(renderer_, kTransparent);
    drawRect(Rect(10, 20, 30, 40), Color4B{0, 255, 0, 255});
    target_->end(renderer_);
    renderer_.render();

    const Color4B green{0, 255, 0, 255}, none{0, 0, 0, 0};
    struct Case {
        int x, y;
        Color4B expected;
    };
    const Case cases[] = {
        {10, 20, green}, {39, 59, green}, {25, 40, green},  // corners and middle
        {9, 20, none},   {40, 20, none},  {10, 19, none},  {10, 60, none},
    };
    for (const Case& c : cases) EXPECT_EQ(targetPixel(c.x, c.y), c.expected) << "pixel " << c.x << "," << c.y;
}

TEST_F(RenderTargetTest, ClearRectLeavesTheRestOfTheTarget) {
    target_->beginWithClear(renderer_, Color4F{1, 0, 0, 1});
    target_->end(renderer_);
    renderer_.render();
    target_->beginWithClearRect(renderer_, Color4F{0, 0, 1, 1}, 8, 4, 16, 12);
    target_->end(renderer_);
    renderer_.render();

    const Color4B red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_EQ(targetPixel(8, 4), blue);
    EXPECT_EQ(targetPixel(23, 15), blue);
    EXPECT_EQ(targetPixel(7, 4), red);
    EXPECT_EQ(targetPixel(24, 15), red);
    EXPECT_EQ(targetPixel(8, 16), red);
    EXPECT_EQ(targetPixel(60, 60), red);
}

TEST_F(RenderTargetTest, BlendFunctionsMixAsPremultipliedAndAdditive) {
    target_->beginWithClear(renderer_, Color4F{0, 0, 1, 1});
    // Half-transparent red, premultiplied: (128, 0, 0, 128) over opaque blue.
    drawRect(Rect(0, 0, 16, 16), Color4B{128, 0, 0, 128});
    target_->end(renderer_);
    renderer_.render();
    const Color4B over = targetPixel(8, 8);
    EXPECT_NEAR(over.r, 128, 1);
    EXPECT_EQ(over.g, 0);
    EXPECT_NEAR(over.b, 127, 1);
    EXPECT_EQ(over.a, 255);

    // Additive, as the pixel tests paint: red and blue add up where both are.
    target_->beginWithClear(renderer_, kTransparent);
    drawRect(Rect(0, 0, 32, 32), Color4B{60, 0, 0, 255}, BlendFunc::kAdditive);
    drawRect(Rect(16, 0, 32, 32), Color4B{0, 0, 80, 255}, BlendFunc::kAdditive);
    target_->end(renderer_);
    renderer_.render();
    EXPECT_EQ(targetPixel(8, 8), (Color4B{60, 0, 0, 255}));
    EXPECT_EQ(targetPixel(20, 8), (Color4B{60, 0, 80, 255}));
    EXPECT_EQ(targetPixel(40, 8), (Color4B{0, 0, 80, 255}));
}

TEST_F(RenderTargetTest, EndRestoresWindowFramebufferViewportAndProjection) {
    GLContext& window = test::ensureHeadlessGL(128, 96);
    target_->beginWithClear(renderer_, kTransparent);
    drawRect(Rect(0, 0, 8, 8), Color4B{255, 0, 0, 255});
    target_->end(renderer_);
    // After end: the window again, with its own 128 x 96 projection, so a
    // quad at the top right corner of the window lands there.
    drawRect(Rect(0, 0, 128, 96), Color4B{0, 0, 0, 255}, BlendFunc{GL_ONE, GL_ZERO});
    drawRect(Rect(120, 88, 8, 8), Color4B{0, 255, 0, 255});
    renderer_.render();

    const std::vector<uint8_t> win = window.readWindowPixels();
    EXPECT_EQ(pixelAt(win, 128, 124, 92), (Color4B{0, 255, 0, 255}));
    EXPECT_EQ(pixelAt(win, 4, 128, 4), (Color4B{0, 0, 0, 255})) << "the target's quad leaked into the window";
    EXPECT_EQ(targetPixel(4, 4), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(targetPixel(62, 62), (Color4B{0, 0, 0, 0})) << "a window quad leaked into the target";
}

TEST_F(RenderTargetTest, TargetsNest) {
    RefPtr<RenderTarget> inner = RenderTarget::create(16, 16);
    target_->beginWithClear(renderer_, kTransparent);
    inner->beginWithClear(renderer_, Color4F{0, 0, 1, 1});
    drawRect(Rect(0, 0, 4, 4), Color4B{255, 0, 0, 255});
    inner->end(renderer_);
    drawRect(Rect(32, 32, 4, 4), Color4B{0, 255, 0, 255});
    target_->end(renderer_);
    renderer_.render();

    const std::vector<uint8_t> small = inner->readPixels(0, 0, 16, 16);
    EXPECT_EQ(pixelAt(small, 16, 1, 1), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(small, 16, 10, 10), (Color4B{0, 0, 255, 255}));
    EXPECT_EQ(targetPixel(33, 33), (Color4B{0, 255, 0, 255})) << "outer target not restored after the inner one";
    EXPECT_EQ(targetPixel(1, 1), (Color4B{0, 0, 0, 0}));
}

// The window's framebuffer borrowed as a target must read back exactly what
// a target of its own gives for the same draws, and is offered only for
// sizes the window holds.
TEST_F(RenderTargetTest, TheWindowAsATargetReadsBackAsAnOwnTargetDoes) {
    EXPECT_FALSE(RenderTarget::overWindow(renderer_, 129, 96));
    EXPECT_FALSE(RenderTarget::overWindow(renderer_, 128, 97));
    EXPECT_TRUE(RenderTarget::overWindow(renderer_, 64, 96));
    RefPtr<RenderTarget> window = RenderTarget::overWindow(renderer_, 128, 96);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->fits());
    RefPtr<RenderTarget> own = RenderTarget::create(128, 96);
    std::vector<uint8_t> read[2];
    for (int i = 0; i < 2; ++i) {
        RenderTarget& target = i == 0 ? *window : *own;
        target.beginWithClear(renderer_, Color4F{0.2f, 0, 0, 1});
        target.end(renderer_);
        renderer_.render();
        target.beginWithClearRect(renderer_, kTransparent, 10, 10, 70, 50);
        drawRect(Rect(12.3f, 11.6f, 40.2f, 30.7f), Color4B{90, 0, 0, 90}, BlendFunc::kAdditive);
        drawRect(Rect(30.5f, 20.25f, 45, 33.5f), Color4B{0, 0, 200, 200}, BlendFunc::kAdditive);
        target.end(renderer_);
        renderer_.render();
        read[i] = target.readPixels(5, 5, 90, 70);
    }
    EXPECT_EQ(read[0], read[1]);
    renderer_.setWindowFramebuffer(renderer_.windowFramebuffer(), 200, 96);
    EXPECT_TRUE(window->fits());
    renderer_.setWindowFramebuffer(renderer_.windowFramebuffer(), 64, 96);
    EXPECT_FALSE(window->fits());
}

}  // namespace
}  // namespace eng
