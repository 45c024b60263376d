// The piece table: well-formed shapes that agree with the cell counts the
// levels were designed with and with the parity the snap offsets assume.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "play/content/piece_shapes.h"

namespace trellimar {
namespace {

TEST(PieceShapes, EachShapeFillsItsBoundingBoxWithOnlyCellsAndGaps) {
    for (const PieceShape& s : allPieceShapes()) {
        SCOPED_TRACE("piece " + std::to_string(s.number));
        ASSERT_GE(s.width, 1);
        ASSERT_LE(s.width, kMaxPieceSpan);
        ASSERT_GE(s.height, 1);
        ASSERT_LE(s.height, kMaxPieceSpan);
        for (int r = 0; r < s.height; ++r) {
            ASSERT_EQ(static_cast<int>(s.rows[r].size()), s.width) << "row " << r;
            EXPECT_EQ(s.rows[r].find_first_not_of("#."), std::string_view::npos) << "row " << r;
        }
        for (int r = s.height; r < kMaxPieceSpan; ++r) EXPECT_TRUE(s.rows[r].empty()) << "row " << r;
        // No empty outer row or column: the box is the shape's own.
        auto rowUsed = [&](int r) { return s.rows[r].find('#') != std::string_view::npos; };
        auto colUsed = [&](int c) {
            for (int r = 0; r < s.height; ++r)
                if (s.filled(r, c)) return true;
            return false;
        };
        EXPECT_TRUE(rowUsed(0) && rowUsed(s.height - 1) && colUsed(0) && colUsed(s.width - 1));
    }
}

TEST(PieceShapes, CellCountsAreTheOnesTheLevelsAddUp) {
    const int cells[kPieceCount + 1] = {0, 1, 5, 5, 4, 5, 5, 4, 2, 3, 2, 3, 3, 4, 2, 3};
    for (int n = 1; n <= kPieceCount; ++n) {
        EXPECT_EQ(pieceShape(n).number, n);
        EXPECT_EQ(pieceShape(n).cellCount(), cells[n]) << "piece " << n;
    }
}

TEST(PieceShapes, NoTwoPiecesHaveTheSameShape) {
    std::set<std::string> seen;
    for (const PieceShape& s : allPieceShapes()) {
        std::string key;
        for (int r = 0; r < s.height; ++r) key += std::string(s.rows[r]) + "/";
        EXPECT_TRUE(seen.insert(key).second) << "piece " << s.number << " repeats " << key;
    }
}

// The snap moves a piece by 86 on an axis exactly when its box has an even
// number of cells there, and the anchor cell it lands on is the one the
// image is drawn around (centre of an odd span, right column / top row of an
// even one), so the anchor offset must keep the anchor inside that cell.
TEST(PieceShapes, SnapAndAnchorOffsetsMatchTheBoundingBoxes) {
    for (const PieceShape& s : allPieceShapes()) {
        SCOPED_TRACE("piece " + std::to_string(s.number));
        EXPECT_EQ(s.snapOffset.x, s.width % 2 == 0 ? -86.0f : 0.0f);
        EXPECT_EQ(s.snapOffset.y, s.height % 2 == 0 ? -86.0f : 0.0f);
        // Anchor relative to the anchor cell's centre, design units.
        const float ax = s.snapOffset.x + s.anchorOffset.x, ay = s.snapOffset.y + s.anchorOffset.y;
        EXPECT_LT(std::abs(ax), kCellDesignPx / 2.0f);
        EXPECT_LT(std::abs(ay), kCellDesignPx / 2.0f);
        // The image centre sits where the snap puts the piece.
        const float cellCentreX = s.cellImageX(s.anchorCellCol()) + kCellDesignPx / 2.0f;
        const float cellCentreY = s.cellImageY(s.anchorCellRow()) + kCellDesignPx / 2.0f;
        EXPECT_FLOAT_EQ(s.imageWidth() / 2.0f - cellCentreX, s.snapOffset.x);
        EXPECT_FLOAT_EQ(cellCentreY - s.imageHeight() / 2.0f, s.snapOffset.y);
    }
}

}  // namespace
}  // namespace trellimar
