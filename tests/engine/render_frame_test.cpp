// The window's frame drawn over the last one gives every pixel a whole
// redraw onto black gives it: over frames where quads move, change colour,
// texture and blend, come and go and change places, with scratch work drawn
// into the window between frames, straight into a window that keeps its
// pixels and through the kept copy of one that does not. Some pieces are
// opaque in part and clear in part, so that what they hide is left out,
// they are drawn without blending where that changes nothing, and not at
// all where they are clear. A display shown only the parts the renderer says it
// drew again shows that frame too. Confetti bursting over layers that hold
// still is put back from the kept lower layers and drawn alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "engine/platform/gl_context.h"
#include "engine/render_target.h"
#include "engine/renderer.h"
#include "engine/texture.h"
#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

constexpr int kWidth = 160, kHeight = 120;

struct Piece {
    int texture = 0;
    Rect where;
    Color4B colour;
    BlendFunc blend = BlendFunc::kPremultiplied;
};

class RenderFrameTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        GLContext& context = test::ensureHeadlessGL(kWidth, kHeight);
        context_ = &context;
        renderer_.setWindowFramebuffer(context.windowFramebuffer(), kWidth, kHeight);
        renderer_.setWindowHoldsLastFrame(GetParam());
        for (int t = 0; t < 3; ++t) {
            std::vector<uint8_t> rgba;
            for (int i = 0; i < 16; ++i)
                rgba.insert(rgba.end(), {uint8_t(40 * t + 13 * i), uint8_t(200 - 11 * i), uint8_t(90 * t),
                                         uint8_t(i % 3 ? 255 : 120)});
            textures_.push_back(Texture2D::createFromRGBA(rgba.data(), 4, 4));
        }
        // The opaque one: 16 x 8 texels, its left half clear, so that
        // pieces showing it hide what lies below on the right and change
        // nothing on the left.
        std::vector<uint8_t> rgba;
        for (int i = 0; i < 128; ++i)
            rgba.insert(rgba.end(), {uint8_t(3 * i), uint8_t(250 - i), uint8_t(7 * i), uint8_t(i % 16 < 8 ? 0 : 255)});
        textures_.push_back(Texture2D::createFromRGBA(rgba.data(), 16, 8));
        reference_ = RenderTarget::create(kWidth, kHeight);
    }

    void queue(const std::vector<Piece>& pieces) {
        for (const Piece& p : pieces) {
            const Quad q = test::quadAt(p.where, p.colour);
            commands_.emplace_back().init(0, textures_[size_t(p.texture)].get(), nullptr, p.blend, &q, 1);
            renderer_.addCommand(&commands_.back());
        }
    }

    std::vector<uint8_t> drawnWhole(const std::vector<Piece>& pieces) {
        reference_->beginWithClear(renderer_, Color4F{0, 0, 0, 1});
        queue(pieces);
        reference_->end(renderer_);
        renderer_.render();
        return reference_->readPixels(0, 0, kWidth, kHeight);
    }

    // Scratch work of the kind a pixel test does in the window between frames.
    void scribble(std::mt19937& random) {
        RefPtr<RenderTarget> scratch = RenderTarget::overWindow(renderer_, 100, 80);
        ASSERT_TRUE(scratch);
        scratch->beginWithClearRect(renderer_, Color4F{1, 0, 0, 1}, int(random() % 50), int(random() % 40), 30, 20);
        queue({Piece{0, Rect(float(random() % 90), float(random() % 70), 30, 30), Color4B{0, 0, 255, 255}}});
        scratch->end(renderer_);
        renderer_.render();
    }

    // Draws the frame, checks it against the whole redraw, and updates what
    // a display shown only the changed parts would show.
    void drawAndCompare(const std::vector<Piece>& pieces, std::vector<uint8_t>& shown) {
        const std::vector<uint8_t> whole = drawnWhole(pieces);
        queue(pieces);
        renderer_.renderFrame();
        const std::vector<uint8_t> window = context_->readWindowPixels();
        ASSERT_EQ(window, whole);
        for (const PixelRect& r : renderer_.lastFrameChanged())
            for (int y = r.y0; y < r.y1; ++y) {
                const size_t row = (size_t(y) * kWidth + size_t(r.x0)) * 4;
                std::copy(window.begin() + ptrdiff_t(row), window.begin() + ptrdiff_t(row + size_t(r.x1 - r.x0) * 4),
                          shown.begin() + ptrdiff_t(row));
            }
        ASSERT_EQ(shown, whole);
        commands_.clear();
    }

    GLContext* context_ = nullptr;
    Renderer renderer_;
    std::vector<RefPtr<Texture2D>> textures_;
    RefPtr<RenderTarget> reference_;
    std::deque<QuadCommand> commands_;
};

TEST_P(RenderFrameTest, EveryFrameIsTheWholeRedraw) {
    std::mt19937 random(7);
    const auto any = [&](int n) { return int(random() % unsigned(n)); };
    const auto somewhere = [&] {
        return Rect(float(any(200) - 20) + 0.25f * float(any(4)), float(any(150) - 15) + 0.5f * float(any(2)),
                    float(4 + any(60)) * 0.9f, float(4 + any(50)) * 1.1f);
    };
    std::vector<Piece> pieces{{0, Rect(0, 0, kWidth, kHeight), Color4B{255, 255, 255, 255}}};
    for (int i = 0; i < 12; ++i) pieces.push_back(Piece{any(3), somewhere(), Color4B{200, 180, 160, 200}});
    for (int i = 0; i < 4; ++i) pieces.push_back(Piece{3, somewhere(), Color4B{230, 210, 190, 255}});
    // What a display given only the changed parts would show.
    std::vector<uint8_t> shown(size_t(kWidth) * kHeight * 4, 0);
    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // A few changes a frame; some frames none.
        for (int change = any(4); change > 0; --change) {
            Piece& p = pieces[size_t(1 + any(int(pieces.size()) - 1))];
            switch (any(7)) {
                case 0:
                    p.where.origin.x += 0.5f * float(any(9) - 4);
                    break;
                case 1:
                    p.colour =
                        Color4B{uint8_t(any(128)), uint8_t(any(128)), 40, uint8_t(any(2) ? 255 : 128 + any(127))};
                    break;
                case 2:
                    p.texture = any(4);
                    break;
                case 3: {
                    const BlendFunc blends[] = {BlendFunc::kPremultiplied, BlendFunc::kAdditive, BlendFunc::kOpaque};
                    p.blend = blends[any(3)];
                    break;
                }
                case 4:
                    pieces.insert(pieces.begin() + 1 + any(int(pieces.size())),
                                  Piece{any(3), somewhere(), Color4B{90, 90, 200, 220}});
                    break;
                case 5:
                    if (pieces.size() > 3) pieces.erase(pieces.begin() + 1 + any(int(pieces.size()) - 1));
                    break;
                case 6:
                    std::swap(pieces[1], pieces.back());
                    break;
            }
        }
        if (any(3) == 0) scribble(random);
        ASSERT_NO_FATAL_FAILURE(drawAndCompare(pieces, shown));
    }
}

// Confetti over a level that holds still: the burst moves every frame, so
// the tiles it damages are put back from the kept lower layers; now and
// then a layer below it changes, comes or goes, or a pixel test draws into
// the window, and what those tiles held no longer holds. A piece drifts
// under an opaque lid, partly hidden, partly not.
TEST_P(RenderFrameTest, ABurstOverLayersThatHoldStill) {
    std::mt19937 random(11);
    const auto any = [&](int n) { return int(random() % unsigned(n)); };
    std::vector<Piece> level{{0, Rect(0, 0, kWidth, kHeight), Color4B{255, 255, 255, 255}}};
    for (int i = 0; i < 6; ++i)
        level.push_back(Piece{i % 3, Rect(float(20 * i), float(10 * i), 70, 50), Color4B{200, 180, 160, 200}});
    level.push_back(Piece{3, Rect(50, 30, 60, 40), Color4B{230, 210, 190, 255}});
    // A piece drifting under an opaque lid, whose right half hides it.
    Piece drifter{1, Rect(110, 20, 10, 10), Color4B{120, 200, 90, 230}};
    const Piece lid{3, Rect(0, 0, 160, 64), Color4B{255, 255, 255, 255}};
    std::vector<Piece> burst;
    for (int i = 0; i < 20; ++i)
        burst.push_back(Piece{any(3), Rect(float(70 + any(20)), float(50 + any(20)), 6, 6), Color4B{150, 90, 60, 160}});
    std::vector<uint8_t> shown(size_t(kWidth) * kHeight * 4, 0);
    for (int frame = 0; frame < 60; ++frame) {
        SCOPED_TRACE(frame);
        for (Piece& p : burst)
            p.where.origin = Vec2(p.where.origin.x + 0.5f * float(any(9) - 4), p.where.origin.y + float(any(5) - 2));
        if (frame % 7 == 6) level[size_t(1 + any(int(level.size()) - 1))].colour = Color4B{90, 90, 200, 220};
        if (frame % 11 == 10)
            level.insert(level.begin() + 1 + any(int(level.size())),
                         Piece{any(3), Rect(60, 40, 30, 30), Color4B{60, 120, 90, 180}});
        if (frame % 13 == 12) level.erase(level.begin() + 1 + any(int(level.size()) - 1));
        if (frame % 9 == 8) scribble(random);
        drifter.where.origin = Vec2(std::clamp(drifter.where.origin.x + float(any(9) - 4), 60.0f, 150.0f),
                                    std::clamp(drifter.where.origin.y + float(any(9) - 4), 0.0f, 60.0f));
        std::vector<Piece> pieces = level;
        pieces.push_back(drifter);
        // Now and then the lid is lifted, and what it hid shows again.
        if (frame % 17 < 15) pieces.push_back(lid);
        pieces.insert(pieces.end(), burst.begin(), burst.end());
        ASSERT_NO_FATAL_FAILURE(drawAndCompare(pieces, shown));
    }
}

INSTANTIATE_TEST_SUITE_P(Window, RenderFrameTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "KeepsItsPixels" : "ThroughTheCopy";
                         });

}  // namespace
}  // namespace eng
