// Which tiles the kept lower layers serve, frame after frame: a spark that
// keeps moving over still layers is drawn alone over them; a change below
// it takes back what the tiles held, down to where it lies; a changed
// backdrop, or a view that differs, leaves nothing to keep. What changed at
// the top goes out once over all the damage; what changes under an opaque
// lid that stays is no damage, and spoils nothing kept above the lid. That the pixels come out as a whole redraw
// gives them is render_frame_test's part.
#include "engine/lower_layers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/gl_test_env.h"

namespace eng {
namespace {

constexpr int kWidth = 128, kHeight = 64;  // four tiles by two

FrameDraw draw(uint64_t texture, Rect where) {
    FrameDraw d;
    d.texture = texture;
    d.quads.push_back(test::quadAt(where, Color4B{200, 200, 200, 200}));
    d.boxes.push_back(pixelBox(d.quads.back(), Rect(0, 0, kWidth, kHeight), Size(kWidth, kHeight), kWidth, kHeight));
    return d;
}

FrameDraw view(float x) {
    FrameDraw d;
    d.view = true;
    d.viewport = Rect(x, 0, kWidth, kHeight);
    d.projection = Size(kWidth, kHeight);
    return d;
}

std::string where(const PixelRect& r) {
    return std::to_string(r.x0) + "," + std::to_string(r.y0) + "-" + std::to_string(r.x1) + "," + std::to_string(r.y1);
}

// The plan, one step a line, in the order it is carried out.
std::string told(const LayerPlan& plan) {
    std::string text;
    for (const auto& b : plan.builds)
        text += "keep " + std::to_string(b.from) + ".." + std::to_string(b.to) + " in " + where(b.rect) + "\n";
    for (const auto& c : plan.copies) text += "put back " + where(c) + "\n";
    for (const auto& d : plan.draws)
        text += "draw " + std::to_string(d.from) + ".." + std::to_string(d.to) + " in " + where(d.rect) + "\n";
    return text;
}

struct Step {
    const char* what;
    std::vector<FrameDraw> frame;
    const char* plan;
};

// Plans each step's frame after the one before, from a first frame drawn
// whole. The draws of the texture given paint the window's first tile whole.
void play(std::vector<FrameDraw> before, const std::vector<Step>& steps, uint64_t lidTexture = 0) {
    test::ensureHeadlessGL(kWidth, kHeight);
    const TileGrid grid(kWidth, kHeight);
    LowerLayers lower;
    lower.drawnWhole(grid, before);
    for (const Step& step : steps) {
        const std::vector<int> partners = pairedDraws(before, step.frame);
        std::vector<int> damaged = damagedTiles(grid, before, step.frame, partners, {});
        const auto paintsTile = [&](size_t d, size_t, const PixelRect& tile) {
            return lidTexture && step.frame[d].texture == lidTexture && tile == PixelRect{0, 0, 32, 32};
        };
        const LayerPlan plan = lower.plan(grid, step.frame, partners, damaged, {}, paintsTile);
        EXPECT_EQ(told(plan), step.plan) << step.what;
        if (!plan.builds.empty()) lower.texture().keep(kWidth, kHeight);
        before = step.frame;
    }
}

TEST(LowerLayers, KeepWhatHoldsStillUnderWhatKeepsMoving) {
    test::ensureHeadlessGL(kWidth, kHeight);
    const FrameDraw back = draw(1, Rect(0, 0, kWidth, kHeight));
    const FrameDraw left = draw(2, Rect(0, 0, 64, 64));
    const FrameDraw low = draw(3, Rect(0, 0, 60, 30));
    const auto spark = [](float x) { return draw(4, Rect(x, 8, 6, 6)); };
    const FrameDraw lid = draw(7, Rect(1, 1, 30, 30));
    play({back, left, low, spark(4)},
         {
             {"a spark moves: what lies below it is kept",
              {back, left, low, spark(6)},
              "keep 0..3 in 0,0-32,32\nput back 0,0-32,32\ndraw 3..4 in 0,0-32,32\n"},
             {"it moves again: put back as kept",
              {back, left, low, spark(8)},
              "put back 0,0-32,32\ndraw 3..4 in 0,0-32,32\n"},
             // The changed layer lies in damaged tiles only, so it goes out once
             // over them with the spark.
             {"the layer below it changes: kept up to that layer",
              {back, left, draw(5, Rect(0, 0, 60, 30)), spark(10)},
              "keep 0..2 in 0,0-64,32\nput back 0,0-64,32\ndraw 2..4 in 0,0-64,32\n"},
             {"the spark alone again: the kept layers grow back to it",
              {back, left, draw(5, Rect(0, 0, 60, 30)), spark(12)},
              "keep 2..3 in 0,0-32,32\nput back 0,0-32,32\ndraw 3..4 in 0,0-32,32\n"},
             {"a draw new near the bottom: kept below it, drawn from it",
              {back, draw(6, Rect(0, 0, 20, 20)), left, draw(5, Rect(0, 0, 60, 30)), spark(14)},
              "keep 0..1 in 0,0-32,32\nput back 0,0-32,32\ndraw 1..4 in 0,0-32,32\ndraw 4..5 in 0,0-32,32\n"},
             {"an opaque lid over the spark's tile",
              {back, draw(6, Rect(0, 0, 20, 20)), left, draw(5, Rect(0, 0, 60, 30)), spark(16), lid},
              "keep 1..4 in 0,0-32,32\nput back 0,0-32,32\ndraw 4..6 in 0,0-32,32\n"},
             {"the spark moves under the lid: nothing to draw",
              {back, draw(6, Rect(0, 0, 20, 20)), left, draw(5, Rect(0, 0, 60, 30)), spark(18), lid},
              ""},
             {"the backdrop changes: nothing below it to keep, nothing to draw under the lid",
              {draw(9, Rect(0, 0, kWidth, kHeight)), draw(6, Rect(0, 0, 20, 20)), left, draw(5, Rect(0, 0, 60, 30)),
               spark(18), lid},
              "draw 0..6 in 32,0-128,32\ndraw 0..6 in 0,32-128,64\n"},
             {"nothing drawn any more: every tile cleared", {}, "draw 0..0 in 0,0-128,64\n"},
             {"a view that differs: every tile drawn as ever",
              {view(1), back, left, low, spark(16)},
              "draw 0..5 in 0,0-128,64\n"},
         },
         7);
}

// What changes beneath an opaque quad that stays never shows: the layers
// kept above that quad stay good, until it goes.
TEST(LowerLayers, WhatAStillLidHidesChangesNothingKeptAboveIt) {
    const FrameDraw back = draw(1, Rect(0, 0, kWidth, kHeight));
    const FrameDraw lid = draw(7, Rect(0, 0, 64, 32));  // paints the first tile whole
    const auto hidden = [](uint64_t texture) { return draw(texture, Rect(0, 0, 20, 20)); };
    const auto spark = [](float x) { return draw(4, Rect(x, 8, 6, 6)); };
    play({back, hidden(2), lid, spark(6)},
         {
             {"a spark moves over the lid",
              {back, hidden(2), lid, spark(8)},
              "keep 0..3 in 0,0-32,32\nput back 0,0-32,32\ndraw 3..4 in 0,0-32,32\n"},
             {"what the lid hides changes as the spark moves: kept as it was",
              {back, hidden(3), lid, spark(10)},
              "put back 0,0-32,32\ndraw 3..4 in 0,0-32,32\n"},
             {"the lid goes: what was kept held it, so it is kept again without it",
              {back, hidden(3), spark(12)},
              "keep 0..1 in 0,0-96,64\nput back 0,0-96,64\ndraw 1..3 in 0,0-96,64\n"},
             {"the lid comes back under the spark",
              {back, hidden(3), lid, spark(12)},
              "put back 0,0-96,64\ndraw 1..4 in 0,0-96,64\n"},
             {"the spark goes: what it covered shows again",
              {back, hidden(3), lid},
              "keep 1..3 in 0,0-32,32\nput back 0,0-32,32\n"},
         },
         7);
}

// A tile a spark has left holds what lies below the spark already.
TEST(LowerLayers, ATileLeftBehindIsPutBackAsKept) {
    const FrameDraw back = draw(1, Rect(0, 0, kWidth, kHeight));
    const FrameDraw low = draw(3, Rect(0, 0, 90, 30));
    const auto spark = [](float x) { return draw(4, Rect(x, 8, 6, 6)); };
    play({back, low, spark(6)}, {
                                    {"the spark moves",
                                     {back, low, spark(8)},
                                     "keep 0..2 in 0,0-32,32\nput back 0,0-32,32\ndraw 2..3 in 0,0-32,32\n"},
                                    {"it moves on to the next tile: only that one is kept anew",
                                     {back, low, spark(40)},
                                     "keep 0..2 in 32,0-64,32\nput back 0,0-64,32\ndraw 2..3 in 0,0-64,32\n"},
                                    {"it comes back: both put back as kept",
                                     {back, low, spark(8)},
                                     "put back 0,0-64,32\ndraw 2..3 in 0,0-64,32\n"},
                                });
}

}  // namespace
}  // namespace eng
