// The committed piece atlas, cell images and board frame: frames where and as
// large as the game needs them, cells solid where they are probed, and pieces
// that stand out from the target tiles and from each other without colour.
#include "tools/artlib/piece_art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tests/content/piece_images.h"

namespace trellimar {
namespace {

using testing::Image;

TEST(PieceArt, AtlasFramesHaveTheShapeSizesAndTransparentGapsBetweenThem) {
    const testing::PieceImages* images = testing::committedPieceImages();
    ASSERT_TRUE(images);
    for (int piece = 1; piece <= kPieceCount; ++piece) {
        const testing::FrameRect& r = images->frameRects[piece];
        EXPECT_EQ(r.width, pieceShape(piece).imageWidth()) << "piece " << piece;
        EXPECT_EQ(r.height, pieceShape(piece).imageHeight()) << "piece " << piece;
    }
    // Every atlas pixel outside the frames is transparent, and no frame comes
    // within two pixels of another or of the sheet's edge.
    const Image& atlas = images->atlas;
    for (int a = 1; a <= kPieceCount; ++a) {
        const testing::FrameRect& r = images->frameRects[a];
        EXPECT_TRUE(r.x >= 2 && r.y >= 2 && r.x + r.width <= atlas.width - 2 && r.y + r.height <= atlas.height - 2)
            << "frame " << a << " touches the sheet's edge";
        for (int b = a + 1; b <= kPieceCount; ++b) {
            const testing::FrameRect& o = images->frameRects[b];
            const bool apart = r.x + r.width + 2 <= o.x || o.x + o.width + 2 <= r.x || r.y + r.height + 2 <= o.y ||
                               o.y + o.height + 2 <= r.y;
            EXPECT_TRUE(apart) << "frames " << a << " and " << b << " are closer than 2 px";
        }
    }
    int strays = 0;
    for (int y = 0; y < atlas.height; ++y)
        for (int x = 0; x < atlas.width; ++x) {
            bool inFrame = false;
            for (int piece = 1; piece <= kPieceCount && !inFrame; ++piece) {
                const testing::FrameRect& r = images->frameRects[piece];
                inFrame = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            }
            if (!inFrame && atlas.alpha(x, y) != 0) ++strays;
        }
    EXPECT_EQ(strays, 0) << "drawn pixels outside every frame";
}

// The cells are probed at 70 % and the anchor probe is a target cell at 15 %:
// all of them must be solid but for slightly rounded corners.
TEST(PieceArt, CellImagesAreSolidSquaresOfOneBoardCell) {
    const testing::PieceImages* images = testing::committedPieceImages();
    ASSERT_TRUE(images);
    for (int value = 0; value < 3; ++value) {
        const Image& cell = images->cells[value];
        EXPECT_EQ(cell.width, kCellDesignPx) << "shape_bg" << value;
        EXPECT_EQ(cell.height, kCellDesignPx) << "shape_bg" << value;
        int holes = 0;
        for (int y = 0; y < cell.height; ++y)
            for (int x = 0; x < cell.width; ++x) {
                const int fromCorner = std::min(x, cell.width - 1 - x) + std::min(y, cell.height - 1 - y);
                if (fromCorner >= 3 && cell.alpha(x, y) != 255) ++holes;
            }
        EXPECT_EQ(holes, 0) << "shape_bg" << value << " is not opaque away from its corners";
    }
}

// Relative luminance (sRGB, linear light) of an image's drawn pixels,
// weighted by their alpha.
double meanLuminance(const Image& image) {
    auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    double sum = 0, weight = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.pixel(x, y);
            const double a = p[3] / 255.0;
            sum += a * (0.2126 * linear(p[0] / 255.0) + 0.7152 * linear(p[1] / 255.0) + 0.0722 * linear(p[2] / 255.0));
            weight += a;
        }
    return weight > 0 ? sum / weight : 0;
}

TEST(PieceArt, EveryPieceContrastsWithTheTargetTilesAtLeastThreeToOne) {
    const testing::PieceImages* images = testing::committedPieceImages();
    ASSERT_TRUE(images);
    const double target = meanLuminance(images->cells[kCellTarget]);
    double weakest = 1e9;
    for (int piece = 1; piece <= kPieceCount; ++piece) {
        const double l = meanLuminance(images->frames[piece]);
        const double ratio = (std::max(l, target) + 0.05) / (std::min(l, target) + 0.05);
        EXPECT_GE(ratio, 3.0) << "piece " << piece;
        weakest = std::min(weakest, ratio);
    }
    std::printf("weakest piece-to-target contrast %.2f : 1\n", weakest);
}

TEST(PieceArt, EachPieceCarriesAMarkOfItsOwn) {
    std::set<art::PieceMark> marks;
    std::set<std::string_view> names;
    for (int piece = 1; piece <= kPieceCount; ++piece) {
        EXPECT_TRUE(marks.insert(art::pieceLook(piece).mark).second) << "piece " << piece;
        EXPECT_TRUE(names.insert(art::pieceLook(piece).markName).second) << "piece " << piece;
    }
}

// The frame is drawn at (W / 2, 710) at scale factorY behind the cells; it
// must hold every inner cell and stay clear of the tray column.
TEST(PieceArt, BoardFrameHoldsTheInnerCellsAndLeavesTheTrayFree) {
    const Image frame = testing::decodePng(std::string(TRELLIMAR_SOURCE_DIR) + "/assets/ipad_game_board@2x.png");
    ASSERT_GT(frame.width, 0);
    const double left = 1024 - frame.width / 2.0, top = 710 + frame.height / 2.0;  // 2048 x 1536 window
    for (int r = 1; r <= 7; ++r)
        for (int c = 1; c <= 7; ++c) {
            const double cx = 119 + (c + 1) * 181, cy = 1605 - (r + 1) * 181;
            for (double dx : {-90.0, 0.0, 90.0})
                for (double dy : {-90.0, 0.0, 90.0}) {
                    const int u = static_cast<int>(cx + dx - left), v = static_cast<int>(top - (cy + dy));
                    ASSERT_TRUE(u >= 0 && v >= 0 && u < frame.width && v < frame.height) << "cell " << r << "," << c;
                    EXPECT_EQ(frame.alpha(u, v), 255) << "cell " << r << "," << c;
                }
        }
    EXPECT_LT(left + frame.width, 1700) << "reaches into the tray";
    EXPECT_GT(top - frame.height, 0) << "runs off the bottom of the window";
}

}  // namespace
}  // namespace trellimar
