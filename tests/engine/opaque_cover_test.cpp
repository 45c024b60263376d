// Which quads hide what lies below them in a rectangle of the window, and
// which change nothing there: a texture whose left half is clear and right
// half opaque, drawn 4 pixels a texel over the bottom-left 64 x 64 pixels,
// and rectangles near that edge, the quad's edges and the viewport's.
#include "engine/opaque_cover.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

// Tests three questions about a textured quad: whether it hides everything beneath it in a
// rectangle, whether it can be drawn without blending, and whether it leaves a rectangle
// unchanged. The texture made here has 16 x 16 texels, with columns 0 to 7 clear and 8 to 15
// opaque, so at 4 pixels a texel the edge falls at pixel 32. Each table row alters a freshly built
// quad and gives the expected answer. The GL context must exist before the texture is created, so
// every test asks for it first.
RefPtr<Texture2D> halfClear() {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rgba.insert(rgba.end(), {200, 100, 50, uint8_t(x < 8 ? 0 : 255)});
    return Texture2D::createFromRGBA(rgba.data(), 16, 16);
}

// Shared by two tests, with defaults so that a row names only what differs from a plain
// premultiplied quad. The last test passes its own viewport and ignores the one here.
struct Case {
    std::string name;
    // Left, bottom, right and top edges, not a size: {40, 0, 64, 32} is 24 pixels wide, and the
    // pixels at x = 64 are outside.
    PixelRect rect;
    // The expected answer of whichever question the test asks; in the last test, true means that
    // the rectangle is left unchanged.
    bool hides;
    std::function<void(Quad&)> change = [](Quad&) {};
    BlendFunc blend = BlendFunc::kPremultiplied;
    Rect viewport = Rect(0, 0, 64, 64);
};

TEST(OpaqueCoverTest, AQuadHidesARectangleOnlyWhereItPaintsEveryPixelOpaque) {
    test::ensureHeadlessGL(64, 64);
    const RefPtr<Texture2D> texture = halfClear();
    const auto mirror = [](Quad& q) {
        std::swap(q.bl.u, q.br.u);
        std::swap(q.tl.u, q.tr.u);
    };
    // Pixel 40 has its centre at texel 10.1, where filtering reads texels 9 and 10, both opaque.
    // Pixel 32 reads 7 and 8, so a clear one joins in. Pixel 36 reads only 8 and 9, yet the answer
    // is still no, because a texel of margin is kept. The last pixel centre is at 63.5, and the
    // quad's edge must lie at least a quarter past it: 63.75 passes, 63.7 does not.
    const std::vector<Case> cases{
        {"over the opaque half", {40, 0, 64, 32}, true},
        {"linear filtering reaches a clear texel", {32, 0, 64, 32}, false},
        {"within a texel of filtering reach of a clear one", {36, 0, 64, 32}, false},
        {"over the clear half", {0, 0, 24, 32}, false},
        {"one corner a shade translucent", {40, 0, 64, 32}, false, [](Quad& q) { q.tr.a = 254; }},
        {"added to what lies below", {40, 0, 64, 32}, false, [](Quad&) {}, BlendFunc::kAdditive},
        {"drawn without blending, clear texels too", {0, 0, 64, 64}, true, [](Quad&) {}, BlendFunc::kOpaque},
        {"its edge before the last pixel centre but for a quarter",
         {40, 0, 64, 32},
         false,
         [](Quad& q) { q.br.x = q.tr.x = 63.7f; }},
        {"its edge a quarter past the last pixel centre",
         {40, 0, 64, 32},
         true,
         [](Quad& q) { q.br.x = q.tr.x = 63.75f; }},
        {"a slanted quad", {40, 0, 64, 32}, false, [](Quad& q) { q.tr.x += 1; }},
        {"the rectangle beyond the viewport",
         {40, 0, 64, 32},
         false,
         [](Quad&) {},
         BlendFunc::kPremultiplied,
         Rect(0, 0, 56, 64)},
        {"mirrored: the clear half on the right", {40, 0, 64, 32}, false, mirror},
        {"mirrored: the opaque half on the left", {0, 0, 24, 32}, true, mirror},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad quad = test::quadAt(Rect(0, 0, 64, 64), Color4B{255, 255, 255, 255});
        c.change(quad);
        // The projection keeps world pixels as window pixels inside the viewport.
        EXPECT_EQ(paintsWhole(quad, *texture, c.blend, c.viewport, c.viewport.size, c.rect), c.hides);
    }
}

TEST(OpaqueCoverTest, AQuadNeedsNoBlendingOnlyWhenAllItSamplesIsOpaque) {
    test::ensureHeadlessGL(64, 64);
    const RefPtr<Texture2D> texture = halfClear();
    struct Sampled {
        std::string name;
        float u0, u1;
        uint8_t alpha;
        bool opaque;
    };
    // Column 8 starts at u = 0.5, where filtering still reaches clear column 7. Starting two
    // texels further in, at 0.625, keeps every sample opaque.
    const std::vector<Sampled> cases{
        {"the whole texture", 0, 1, 255, false},
        {"the opaque half", 0.5f + 2 / 16.0f, 1, 255, true},
        {"the opaque half and, by filtering, the clear texel beside it", 0.5f, 1, 255, false},
        {"the opaque half in a translucent colour", 0.5f + 2 / 16.0f, 1, 250, false},
    };
    for (const Sampled& c : cases) {
        SCOPED_TRACE(c.name);
        // The alpha goes into all four channels, which makes a premultiplied white.
        Quad quad = test::quadAt(Rect(10, 10, 30, 30), Color4B{c.alpha, c.alpha, c.alpha, c.alpha});
        quad.bl.u = quad.tl.u = c.u0;
        quad.br.u = quad.tr.u = c.u1;
        EXPECT_EQ(paintsOverWhatLiesBelow(quad, *texture, BlendFunc::kPremultiplied), c.opaque);
    }
}

TEST(OpaqueCoverTest, AQuadIsLeftOutOfARectangleOnlyWhereItIsClearThere) {
    test::ensureHeadlessGL(64, 64);
    const RefPtr<Texture2D> texture = halfClear();
    // Pixel 23 reads texels 5 and 6, both clear, while pixel 31 reads 7 and 8 and so touches an
    // opaque one. For the rectangle from 64 to 96 the answer is no although the quad ends at 64,
    // so a false here does not prove that the quad paints there.
    const std::vector<Case> cases{
        {"over the clear half", {0, 0, 24, 32}, true},
        {"linear filtering reaches an opaque texel", {0, 0, 32, 32}, false},
        {"over the opaque half", {40, 0, 64, 32}, false},
        {"added to what lies below, over the clear half", {0, 0, 24, 32}, true, [](Quad&) {}, BlendFunc::kAdditive},
        {"drawn without blending: clear texels overwrite", {0, 0, 24, 32}, false, [](Quad&) {}, BlendFunc::kOpaque},
        {"a rectangle beyond its edge reads the clamped edge", {64, 0, 96, 32}, false},
        {"a slanted quad samples its opaque half somewhere", {0, 0, 24, 32}, false, [](Quad& q) { q.tr.x += 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Quad quad = test::quadAt(Rect(0, 0, 64, 64), Color4B{255, 255, 255, 255});
        c.change(quad);
        // The viewport is 96 wide, so the rectangle beyond the quad's right edge still lies inside
        // the window.
        EXPECT_EQ(leavesUnchanged(quad, *texture, c.blend, Rect(0, 0, 96, 64), Size(96, 64), c.rect), c.hides);
    }
}

}  // namespace
}  // namespace eng
