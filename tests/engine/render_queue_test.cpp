// The renderer's queue: order of execution (global order, ties in the order
// added, groups in place), custom commands between quads, batching into
// draw calls, and render() leaving nothing behind.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/platform/gl_context.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/shader_program.h"
#include "engine/texture.h"
#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

using test::pixelAt;
using test::quadAt;

// Checks a renderer's queue through three things it leaves to observe: what callbacks record, what
// pixels read back, and how many draw calls the last render() counted. The helpers build each
// command in storage the fixture owns and hand the renderer its address, so nothing runs until the
// test calls render(). Tests therefore queue first, render, then compare.
class RenderQueueTest : public ::testing::Test {
protected:
    // Other tests get this same context at other sizes, so each test asks for its own size and
    // passes that on to its new renderer.
    void SetUp() override {
        GLContext& context = test::ensureHeadlessGL(128, 96);
        renderer_.setWindowFramebuffer(context.windowFramebuffer(), context.width(), context.height());
    }

    CustomCommand& custom(float order, std::function<void()> f) {
        CustomCommand& c = customs_.emplace_back();
        c.init(order);
        c.func = std::move(f);
        renderer_.addCommand(&c);
        return c;
    }

    // A null texture or program is accepted and counts as a batching key like any other:
    // neighbouring quads that both pass null can share a draw call.
    void quads(float order, Texture2D* texture, BlendFunc blend, const std::vector<Quad>& qs,
               ShaderProgram* program = nullptr) {
        QuadCommand& q = quads_.emplace_back();
        q.init(order, texture, program, blend, qs.data(), qs.size());
        renderer_.addCommand(&q);
    }

    void quad(float order, Texture2D* texture, BlendFunc blend = BlendFunc::kPremultiplied) {
        quads(order, texture, blend, {quadAt(Rect(0, 0, 4, 4), Color4B{})});
    }

    Renderer renderer_;
    // The renderer is given pointers to these elements. A deque keeps them in place as more are
    // appended, where a growing vector would move them and leave queued pointers dangling.
    std::deque<CustomCommand> customs_;
    std::deque<QuadCommand> quads_;
};

TEST_F(RenderQueueTest, RunsByGlobalOrderKeepingTiesInOrderAdded) {
    // Enough commands that an unstable sort would reorder ties.
    const float orders[] = {1, -1, 0, 0.5f};
    std::vector<int> ran, expected;
    for (int i = 0; i < 40; ++i) custom(orders[i % 4], [&ran, i] { ran.push_back(i); });
    // Command i has order orders[i % 4], so ascending order takes remainder 1 (-1), then 2 (0), 3
    // (0.5) and 0 (1). Within a remainder the indices must still rise: 1, 5, 9 and so on up to 37.
    for (int first : {1, 2, 3, 0})
        for (int i = first; i < 40; i += 4) expected.push_back(i);
    renderer_.render();
    EXPECT_EQ(ran, expected);
}

// The group takes one place in the outer queue, at order 0 between '1' and '2'. That is why 'x' at
// -5 still runs after '0' at -1: its order counts only against 'z'.
TEST_F(RenderQueueTest, GroupRunsAtItsOwnPlaceAndSortsItsOwnQueue) {
    std::string ran;
    custom(0, [&] { ran += '1'; });
    renderer_.pushGroup(0);
    custom(5, [&] { ran += 'z'; });
    custom(-5, [&] { ran += 'x'; });  // sorted within the group only
    renderer_.popGroup();
    custom(0, [&] { ran += '2'; });
    custom(-1, [&] { ran += '0'; });
    renderer_.render();
    EXPECT_EQ(ran, "01xz2");
}

TEST_F(RenderQueueTest, CustomCommandSeesTheQuadsBeforeItAndNotThoseAfter) {
    std::vector<Color4B> seen;
    // Reads at the moment the callback runs, so quads queued earlier must already have been drawn
    // by then, not still be waiting in a batch.
    auto look = [&] {
        uint8_t p[4];
        glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        seen.push_back({p[0], p[1], p[2], p[3]});
    };
    // One times source plus zero times destination: each quad replaces the pixel, so the colour
    // read names the last quad drawn.
    const BlendFunc overwrite{GL_ONE, GL_ZERO};
    quads(0, nullptr, overwrite, {quadAt(Rect(0, 0, 8, 8), Color4B{0, 0, 0, 255})});
    custom(0, look);
    quads(0, nullptr, overwrite, {quadAt(Rect(0, 0, 8, 8), Color4B{255, 0, 0, 255})});
    custom(0, look);
    // No look follows this one. Green in either reading would mean a later quad was drawn too
    // early.
    quads(0, nullptr, overwrite, {quadAt(Rect(0, 0, 8, 8), Color4B{0, 255, 0, 255})});
    renderer_.render();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (Color4B{0, 0, 0, 255}));
    EXPECT_EQ(seen[1], (Color4B{255, 0, 0, 255}));
}

TEST_F(RenderQueueTest, BatchesConsecutiveQuadsOfOneTextureProgramAndBlend) {
    const uint8_t texel[4] = {255, 255, 255, 255};
    // Both textures hold the same texel, so the alternating case gets its three calls from which
    // texture is used, not from its contents.
    RefPtr<Texture2D> a = Texture2D::createFromRGBA(texel, 1, 1);
    RefPtr<Texture2D> b = Texture2D::createFromRGBA(texel, 1, 1);
    const BlendFunc add = BlendFunc::kAdditive;
    struct Step {
        float order;
        Texture2D* texture;
        BlendFunc blend;
        bool customBefore;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int drawCalls;
    };
    const BlendFunc pm = BlendFunc::kPremultiplied;
    // In the sorting case the orders 0, 1, 0 execute as a, a, b, which makes two batches where the
    // order added would make three.
    const Case cases[] = {
        {"one texture", {{0, a, pm, false}, {0, a, pm, false}, {0, a, pm, false}}, 1},
        {"textures alternate", {{0, a, pm, false}, {0, b, pm, false}, {0, a, pm, false}}, 3},
        {"blend changes", {{0, a, pm, false}, {0, a, add, false}, {0, a, pm, false}}, 3},
        {"custom command between", {{0, a, pm, false}, {0, a, pm, true}}, 2},
        {"sorting brings a texture together", {{0, a, pm, false}, {1, b, pm, false}, {0, a, pm, false}}, 2},
        {"quads without a texture", {{0, nullptr, pm, false}, {0, nullptr, pm, false}}, 1},
    };
    for (const Case& c : cases) {
        for (const Step& s : c.steps) {
            // Even a callback that does nothing splits the quads around it into two draw calls.
            if (s.customBefore) custom(s.order, [] {});
            quad(s.order, s.texture, s.blend);
        }
        renderer_.render();
        EXPECT_EQ(renderer_.lastDrawCalls(), c.drawCalls) << c.name;
    }
}

TEST_F(RenderQueueTest, ProgramChangeEndsABatch) {
    RefPtr<ShaderProgram> other = ShaderProgram::createFromSources(
        "attribute vec4 a_position;\n"
        "uniform mat4 u_projection;\n"
        "void main() { gl_Position = u_projection * a_position; }\n",
        "void main() { gl_FragColor = vec4(1.0); }\n", "plain white");
    quads(0, nullptr, BlendFunc::kPremultiplied, {quadAt(Rect(0, 0, 4, 4), Color4B{})});
    // Texture and blend match the quad before, so the program alone forces the second call; the
    // next quad shares it and adds none.
    quads(0, nullptr, BlendFunc::kPremultiplied, {quadAt(Rect(0, 0, 4, 4), Color4B{})}, other);
    quads(0, nullptr, BlendFunc::kPremultiplied, {quadAt(Rect(0, 0, 4, 4), Color4B{})}, other);
    renderer_.render();
    EXPECT_EQ(renderer_.lastDrawCalls(), 2);
}

TEST_F(RenderQueueTest, BatchLargerThanOneIndexBufferStillDrawsEveryQuad) {
    // 20000 one-pixel quads along the rows of a 200 x 100 target: more than
    // 16-bit indices reach in one draw.
    RefPtr<RenderTarget> target = RenderTarget::create(200, 100);
    std::vector<Quad> many;
    for (int i = 0; i < 20000; ++i)
        many.push_back(quadAt(Rect(float(i % 200), float(i / 200), 1, 1), Color4B{0, 255, 0, 255}));
    target->beginWithClear(renderer_, Color4F{0, 0, 0, 0});
    quads(0, nullptr, BlendFunc::kPremultiplied, many);
    target->end(renderer_);
    renderer_.render();
    // At four vertices a quad, 16-bit indices reach 65536 / 4 = 16384 quads. The 20000 split into
    // 16384 and 3616, and the target's clear is not counted.
    EXPECT_EQ(renderer_.lastDrawCalls(), 2);
    const std::vector<uint8_t> pixels = target->readPixels(0, 0, 200, 100);
    // Quads 16383 and 16384 lie on either side of the split; the others are the first and last. A
    // lost quad would show the transparent clear.
    for (int i : {0, 16383, 16384, 19999})
        EXPECT_EQ(pixelAt(pixels, 200, i % 200, i / 200), (Color4B{0, 255, 0, 255})) << "quad " << i;
}

TEST_F(RenderQueueTest, RenderEmptiesTheQueueAndDefersWhatIsAddedMeanwhile) {
    int first = 0, late = 0;
    // Queued during the first render and run in the second, so it has to outlive both.
    CustomCommand lateCommand;
    lateCommand.init(0);
    lateCommand.func = [&] { ++late; };
    custom(0, [&] {
        ++first;
        renderer_.addCommand(&lateCommand);
    });
    quad(0, nullptr);
    renderer_.render();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 0);
    renderer_.render();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
    // The quad went with the first render, and the count covers the latest render only.
    EXPECT_EQ(renderer_.lastDrawCalls(), 0);
}

}  // namespace
}  // namespace eng
