// The block tables a pixel test judges shapes by, read from a real GL
// texture: a "no" must never hide a visible texel and a "solid" must never
// cover a texel below the solid alpha, whatever the rectangle asked.
#include "services/texel_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/texture.h"
#include "tests/support/gl_test_env.h"

namespace trellimar {
namespace {

// 10 x 6 texels, rows from the top: columns 0..3 transparent, 4..9 solid,
// but for one texel of alpha 100 at column 9, row 5, and one faint texel
// (alpha 1) at column 1, row 5.
eng::RefPtr<eng::Texture2D> pattern() {
    constexpr int w = 10, h = 6;
    std::vector<uint8_t> rgba(size_t(w * h * 4), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 4; x < w; ++x) {
            uint8_t* p = &rgba[size_t((y * w + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = 255;
        }
    rgba[size_t((5 * w + 9) * 4 + 3)] = 100;
    rgba[size_t((5 * w + 1) * 4 + 3)] = 1;
    return eng::Texture2D::createFromRGBA(rgba.data(), w, h);
}

TEST(TexelBlocks, AnswersForEveryTexelOfTheRectangle) {
    eng::test::ensureHeadlessGL(64, 64);
    const eng::RefPtr<eng::Texture2D> texture = pattern();
    const TexelBlocks blocks = TexelBlocks::of(*texture);
    ASSERT_FALSE(blocks.empty());
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        bool anyVisible, allSolid;
    } cases[] = {
        {"transparent columns above the faint texel", 0, 0, 3, 3, false, false},
        {"the faint texel alone is visible", 1, 5, 1, 5, true, false},
        {"one column of the solid part", 4, 0, 4, 0, true, true},
        {"a solid block", 4, 0, 7, 3, true, true},
        {"the block that holds alpha 100", 8, 4, 9, 5, true, false},
        {"corners given in either order", 7, 3, 4, 0, true, true},
        {"far off the left clamps to the transparent edge", -9, 0, -1, 3, false, false},
        {"far off the right clamps to the solid edge", 20, 0, 30, 3, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocks.anyVisible(c.x0, c.y0, c.x1, c.y1), c.anyVisible);
        EXPECT_EQ(blocks.allSolid(c.x0, c.y0, c.x1, c.y1), c.allSolid);
    }
}

// 1024 x 1032 texels: the top 1024 rows solid, the 8 below transparent. The
// solid part is 65536 blocks of 4 x 4, a count that a 16-bit sum wraps to 0.
TEST(TexelBlocks, AnswersHoldForRectanglesOfTensOfThousandsOfBlocks) {
    eng::test::ensureHeadlessGL(64, 64);
    constexpr int w = 1024, h = 1032, solidRows = 1024;
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    std::fill(rgba.begin(), rgba.begin() + ptrdiff_t(size_t(w) * solidRows * 4), uint8_t(255));
    const eng::RefPtr<eng::Texture2D> texture = eng::Texture2D::createFromRGBA(rgba.data(), w, h);
    const TexelBlocks blocks = TexelBlocks::of(*texture);
    ASSERT_FALSE(blocks.empty());
    const struct {
        const char* name;
        int x0, y0, x1, y1;
        bool anyVisible, allSolid;
    } cases[] = {
        {"the whole texture", 0, 0, w - 1, h - 1, true, false},
        {"exactly the solid part", 0, 0, w - 1, solidRows - 1, true, true},
        {"the solid part and one row below", 0, 0, w - 1, solidRows, true, false},
        {"the transparent rows", 0, solidRows, w - 1, h - 1, false, false},
        {"one column down the whole height", 500, 0, 500, h - 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blocks.anyVisible(c.x0, c.y0, c.x1, c.y1), c.anyVisible);
        EXPECT_EQ(blocks.allSolid(c.x0, c.y0, c.x1, c.y1), c.allSolid);
    }
}

}  // namespace
}  // namespace trellimar
