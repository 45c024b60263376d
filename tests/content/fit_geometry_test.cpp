// Proof that the piece and cell art fits the fit rules. Every piece is put
// where a snap puts it (cell under the anchor + snap offset) and checked on
// the decoded images against the cell probes (70 % copies of the cell images)
// and, for every solution of every level, against the shadows of the other
// pieces (shrunken copies the game tests for overlap). A solved board must be
// accepted: no shadow may touch another, no piece may touch the probe of a
// cell that is not its own, and each piece must cover its own cells' probes.
//
// Everything is measured in window pixels of a 2048 x 1536 and a 1024 x 768
// window. Anything with non-zero alpha counts as drawn, and "clear" means at
// least two empty pixels between two drawn sets, so that each may grow by one
// pixel under linear filtering without touching the other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "game/state/screen_metrics.h"
#include "play/board_geometry.h"
#include "play/content/level_catalogue.h"
#include "play/content/piece_shapes.h"
#include "tests/content/piece_images.h"
#include "tools/solver/exact_cover.h"

namespace trellimar {
namespace {

using testing::Image;

constexpr int kClearPixels = 2;  // empty pixels required between drawn sets
constexpr float kProbeScale = 0.7f;
constexpr float kAnchorProbeScale = 0.15f;
constexpr int kSearchLimit = 64;  // pixels; distances beyond it are reported as limit + 1

// The board as the play area lays it out (integer cell size and origin).
struct Board {
    int windowWidth, windowHeight;
    float sx, sy;
    int cell;
    int originX, originY;

    static Board forWindow(int w, int h) {
        const ScreenMetrics metrics = ScreenMetrics::forWindow(eng::Size(float(w), float(h)));
        const play::BoardGeometry g = play::BoardGeometry::forWindow(float(w), float(h), metrics.factorY);
        return {w, h, metrics.factorX, metrics.factorY, g.cell, g.originX, g.originY};
    }
    double centreX(int col) const { return originX + (col + 1) * cell; }
    double centreY(int row) const { return originY - (row + 1) * cell; }
    // Column and row of the cell squares that an open interval meets.
    int colAt(double x) const { return static_cast<int>(std::floor((x - (originX + cell * 0.5)) / cell)); }
    int rowAt(double y) const { return static_cast<int>(std::floor(((originY - cell * 0.5) - y) / cell)); }
};

const Board kBoards[] = {Board::forWindow(2048, 1536), Board::forWindow(1024, 768)};

// An image drawn centred at (x, y) with scales (kx, ky), y up.
struct Placed {
    const Image* image;
    double x, y, kx, ky;
    double left() const { return x - image->width * kx / 2; }
    double top() const { return y + image->height * ky / 2; }
};

// The window pixels a placed image draws on (any non-zero texel touching
// the pixel's square), in its own box.
struct Mask {
    int x0 = 0, y0 = 0, w = 0, h = 0;  // bottom-left pixel and size
    std::vector<unsigned char> on;
    bool at(int x, int y) const {
        return x >= x0 && x < x0 + w && y >= y0 && y < y0 + h && on[static_cast<size_t>(y - y0) * w + (x - x0)];
    }
};

Mask rasterize(const Placed& p) {
    const Image& img = *p.image;
    std::vector<int> sum(static_cast<size_t>(img.width + 1) * (img.height + 1), 0);  // drawn texels above-left
    auto S = [&](int u, int v) -> int& { return sum[static_cast<size_t>(v) * (img.width + 1) + u]; };
    for (int v = 0; v < img.height; ++v)
        for (int u = 0; u < img.width; ++u)
            S(u + 1, v + 1) = S(u, v + 1) + S(u + 1, v) - S(u, v) + (img.alpha(u, v) > 0 ? 1 : 0);
    const double left = p.left(), top = p.top();
    Mask m;
    m.x0 = static_cast<int>(std::floor(left));
    m.y0 = static_cast<int>(std::floor(top - img.height * p.ky));
    m.w = static_cast<int>(std::ceil(left + img.width * p.kx)) - m.x0;
    m.h = static_cast<int>(std::ceil(top)) - m.y0;
    m.on.assign(static_cast<size_t>(m.w) * m.h, 0);
    std::vector<std::pair<int, int>> columns(m.w);
    for (int i = 0; i < m.w; ++i) {
        const double t0 = (m.x0 + i - left) / p.kx, t1 = (m.x0 + i + 1 - left) / p.kx;
        columns[i] = {std::max(0, static_cast<int>(std::floor(t0))),
                      std::min(img.width, static_cast<int>(std::ceil(t1)))};
    }
    for (int j = 0; j < m.h; ++j) {
        const double s0 = (top - (m.y0 + j + 1)) / p.ky, s1 = (top - (m.y0 + j)) / p.ky;
        const int v0 = std::max(0, static_cast<int>(std::floor(s0)));
        const int v1 = std::min(img.height, static_cast<int>(std::ceil(s1)));
        if (v0 >= v1) continue;
        for (int i = 0; i < m.w; ++i) {
            auto [u0, u1] = columns[i];
            if (u0 < u1 && S(u1, v1) - S(u0, v1) - S(u1, v0) + S(u0, v0) > 0)
                m.on[static_cast<size_t>(j) * m.w + i] = 1;
        }
    }
    return m;
}

// Chebyshev distance between the drawn pixels of a and b (1 for neighbours,
// 0 for an overlap); limit + 1 when they are farther apart than `limit`.
int pixelDistance(const Mask& a, const Mask& b, int limit) {
    // The closest pair and a shortest path between them lie in both boxes grown by the limit.
    const int x0 = std::max(a.x0, b.x0) - limit, x1 = std::min(a.x0 + a.w, b.x0 + b.w) + limit;
    const int y0 = std::max(a.y0, b.y0) - limit, y1 = std::min(a.y0 + a.h, b.y0 + b.h) + limit;
    if (x0 >= x1 || y0 >= y1) return limit + 1;
    const int w = x1 - x0, h = y1 - y0;
    std::vector<int> dist(static_cast<size_t>(w) * h, -1);
    std::vector<int> queue;  // breadth first: read from the front, append at the back
    size_t head = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y)) {
                if (b.at(x, y)) return 0;
                dist[static_cast<size_t>(y - y0) * w + (x - x0)] = 0;
                queue.push_back((y - y0) * w + (x - x0));
            }
    while (head < queue.size()) {
        const int index = queue[head++];
        const int px = index % w, py = index / w, d = dist[index] + 1;
        if (d > limit) break;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int qx = px + dx, qy = py + dy;
                if (qx < 0 || qy < 0 || qx >= w || qy >= h) continue;
                const int q = qy * w + qx;
                if (dist[q] >= 0) continue;
                if (b.at(qx + x0, qy + y0)) return d;
                dist[q] = d;
                queue.push_back(q);
            }
    }
    return limit + 1;
}

// Where a snap puts piece `p` on `board`: the centre of the cell under its
// anchor plus the snap offset.
struct Snap {
    int anchorRow, anchorCol;
    double x, y;
};

Snap snapOf(const solver::Placement& p, const Board& board) {
    const PieceShape& s = pieceShape(p.piece);
    Snap snap{p.row + s.anchorCellRow(), p.col + s.anchorCellCol(), 0, 0};
    snap.x = board.centreX(snap.anchorCol) + s.snapOffset.x * board.sy;
    snap.y = board.centreY(snap.anchorRow) + s.snapOffset.y * board.sy;
    return snap;
}

// The first cell, in row order, whose sprite box meets the anchor probe's box
// (boxes that only touch count), as the fit decision picks it.
std::pair<int, int> cellUnderAnchor(const Board& board, double ax, double ay, double cellImage, double probeImage) {
    const double cellHalf = cellImage * board.sy / 2, probeHalf = probeImage * kAnchorProbeScale * board.sy / 2;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (std::abs(board.centreX(c) - ax) <= cellHalf + probeHalf &&
                std::abs(board.centreY(r) - ay) <= cellHalf + probeHalf)
                return {r, c};
    return {-1, -1};
}

Placed bodyOf(int piece, const Snap& snap, const Board& board, const testing::PieceImages& images) {
    return {&images.frames[piece], snap.x, snap.y, board.sy, board.sy};
}

Placed shadowOf(int piece, const Snap& snap, const Board& board, const testing::PieceImages& images) {
    const PieceShape& s = pieceShape(piece);
    return {&images.frames[piece], snap.x + s.shadowOffset.x * board.sy, snap.y + s.shadowOffset.y * board.sy,
            s.shadowScale.x * board.sy, s.shadowScale.y * board.sy};
}

Placed probeOf(int row, int col, int value, const Board& board, const testing::PieceImages& images) {
    return {&images.cells[value], board.centreX(col), board.centreY(row), kProbeScale * board.sy,
            kProbeScale * board.sy};
}

class FitGeometry : public ::testing::Test {
protected:
    void SetUp() override {
        images = testing::committedPieceImages();
        if (!images) GTEST_SKIP() << "no images to check";
    }
    const testing::PieceImages* images = nullptr;
};

// A placement of each piece with its anchor cell in the middle of the board.
// A placement elsewhere moves the image by whole pixels (the cell size is an
// integer and the snap offsets are whole pixels at both sizes), so what holds
// here holds for every placement on every level; the probes around the piece
// are taken as cells that are not its own (blocked or outside), the strictest
// neighbourhood any level can give it.
solver::Placement centredPlacement(int piece) {
    const PieceShape& s = pieceShape(piece);
    return {piece, 4 - s.anchorCellRow(), 4 - s.anchorCellCol()};
}

TEST_F(FitGeometry, EachPieceDrawsOnlyInItsOwnCellsAndCoversTheirProbes) {
    for (const Board& board : kBoards) {
        int nearestProbe = 1 << 20;
        std::array<Mask, 3> probeMasks;
        for (int value = 0; value < 3; ++value) probeMasks[value] = rasterize(probeOf(4, 4, value, board, *images));
        for (int piece = 1; piece <= kPieceCount; ++piece) {
            SCOPED_TRACE(::testing::Message() << board.windowWidth << "x" << board.windowHeight << " piece " << piece);
            const PieceShape& s = pieceShape(piece);
            const solver::Placement at = centredPlacement(piece);
            const Snap snap = snapOf(at, board);
            const Placed body = bodyOf(piece, snap, board, *images);
            auto own = [&](int r, int c) { return s.filled(r - at.row, c - at.col); };

            // Every drawn texel lies inside the squares of the piece's own cells.
            const Image& img = *body.image;
            int strays = 0;
            for (int v = 0; v < img.height; ++v)
                for (int u = 0; u < img.width; ++u) {
                    if (img.alpha(u, v) == 0) continue;
                    const double x0 = body.left() + u * body.kx, x1 = x0 + body.kx;
                    const double y1 = body.top() - v * body.ky, y0 = y1 - body.ky;
                    const double e = 1e-6;  // open intervals: a texel edge on a cell edge is inside
                    for (int r = board.rowAt(y1 - e); r <= board.rowAt(y0 + e); ++r)
                        for (int c = board.colAt(x0 + e); c <= board.colAt(x1 - e); ++c)
                            if (!own(r, c)) ++strays;
                }
            EXPECT_EQ(strays, 0) << "texels outside the piece's cells";

            // Clear of the probes of every other cell around it; its own probes covered.
            const Mask bodyMask = rasterize(body);
            auto probeMask = [&](int r, int c, int value) {  // one raster per image, moved by whole cells
                Mask m = probeMasks[value];
                m.x0 += (c - 4) * board.cell;
                m.y0 -= (r - 4) * board.cell;
                return m;
            };
            for (int r = at.row - 1; r <= at.row + s.height; ++r)
                for (int c = at.col - 1; c <= at.col + s.width; ++c) {
                    if (!own(r, c)) {
                        for (int value : {kCellOutside, kCellBlocked}) {
                            const int d = pixelDistance(bodyMask, probeMask(r, c, value), kSearchLimit);
                            EXPECT_GT(d, kClearPixels) << "touches the probe of cell " << r << "," << c;
                            nearestProbe = std::min(nearestProbe, d);
                        }
                        continue;
                    }
                    // Sampled at pixel centres, the piece must be solid over most of the probe.
                    const Placed probe = probeOf(r, c, kCellTarget, board, *images);
                    int probePixels = 0, covered = 0;
                    for (double y = std::floor(probe.top() - probe.image->height * probe.ky) + 0.5; y < probe.top();
                         ++y)
                        for (double x = std::floor(probe.left()) + 0.5;
                             x < probe.left() + probe.image->width * probe.kx; ++x) {
                            auto sample = [&](const Placed& p) {
                                const int u = static_cast<int>(std::floor((x - p.left()) / p.kx));
                                const int v = static_cast<int>(std::floor((p.top() - y) / p.ky));
                                if (u < 0 || v < 0 || u >= p.image->width || v >= p.image->height) return 0;
                                return static_cast<int>(p.image->alpha(u, v));
                            };
                            if (sample(probe) < 128) continue;
                            ++probePixels;
                            covered += sample(body) >= 128 ? 1 : 0;
                        }
                    EXPECT_GT(probePixels, 0);
                    EXPECT_GE(covered * 10, probePixels * 9) << "cell " << r << "," << c << " is not covered";
                }
        }
        std::printf("%dx%d: nearest foreign probe %d px away (Chebyshev, 1 = touching)\n", board.windowWidth,
                    board.windowHeight, nearestProbe);
    }
}

// How far from its snap position a piece may be released and still have its
// anchor land on the same cell.
TEST_F(FitGeometry, AnchorLandsOnTheSameCellWithinTheReleaseTolerance) {
    const double cellImage = images->cells[kCellTarget].width;  // the cell sprites and the anchor probe
    const int required[] = {40, 19};                            // pixels, per window size
    for (size_t b = 0; b < std::size(kBoards); ++b) {
        const Board& board = kBoards[b];
        double worst = 1e9;
        int worstPiece = 0;
        for (int piece = 1; piece <= kPieceCount; ++piece) {
            const PieceShape& s = pieceShape(piece);
            const Snap snap = snapOf(centredPlacement(piece), board);
            const double ax = snap.x + s.anchorOffset.x * board.sx, ay = snap.y + s.anchorOffset.y * board.sy;
            // Grow the square of release offsets in half pixels until one misses.
            double tolerance = 0;
            for (double t = 0; t <= 200; t += 0.5) {
                bool all = true;
                for (double k = -t; k <= t && all; k += 0.5)
                    for (auto [dx, dy] : {std::pair{k, -t}, {k, t}, {-t, k}, {t, k}})
                        all = all && cellUnderAnchor(board, ax + dx, ay + dy, cellImage, cellImage) ==
                                         std::pair{snap.anchorRow, snap.anchorCol};
                if (!all) break;
                tolerance = t;
            }
            if (tolerance < worst) worst = tolerance, worstPiece = piece;
        }
        std::printf("%dx%d: a release up to %.1f px off (either axis) snaps to the same cell; tightest: piece %d\n",
                    board.windowWidth, board.windowHeight, worst, worstPiece);
        EXPECT_GE(worst, required[b]) << board.windowWidth << "x" << board.windowHeight << " piece " << worstPiece;
    }
}

// Each piece's shadow drawn once; placements differ by whole cells, which are
// whole pixels, so a placed shadow is the same mask moved.
class ShadowMasks {
public:
    ShadowMasks(const Board& board, const testing::PieceImages& images) : board_(board) {
        for (int piece = 1; piece <= kPieceCount; ++piece)
            masks_[piece] = rasterize(shadowOf(piece, snapOf(centredPlacement(piece), board), board, images));
    }
    Mask at(const solver::Placement& p) const {
        const solver::Placement centred = centredPlacement(p.piece);
        Mask m = masks_[p.piece];
        m.x0 += (p.col - centred.col) * board_.cell;
        m.y0 -= (p.row - centred.row) * board_.cell;
        return m;
    }

private:
    const Board& board_;
    std::array<Mask, kPieceCount + 1> masks_;
};

TEST_F(FitGeometry, NoTwoShadowsTouchInAnySolutionOfAnyLevel) {
    for (const Board& board : kBoards) {
        // Pairs recur across solutions; their distance depends only on the two
        // pieces and their offset in cells.
        std::map<std::tuple<int, int, int, int>, int> known;
        const ShadowMasks shadows(board, *images);
        int nearest = 1 << 20;
        std::string nearestWhere;
        for (int n = 1; n <= kLevelCount; ++n) {
            const auto solutions = solver::solveLevel(levelLayout(n));
            ASSERT_FALSE(solutions.empty()) << "level " << n;
            int levelNearest = 1 << 20;
            for (const solver::Solution& solution : solutions) {
                for (size_t i = 0; i < solution.size(); ++i)
                    for (size_t j = i + 1; j < solution.size(); ++j) {
                        const solver::Placement &a = solution[i], &b = solution[j];
                        const PieceShape &sa = pieceShape(a.piece), &sb = pieceShape(b.piece);
                        // Pieces more than a cell apart cannot come near each other.
                        if (b.row > a.row + sa.height || a.row > b.row + sb.height || b.col > a.col + sa.width ||
                            a.col > b.col + sb.width)
                            continue;
                        const auto key = std::tuple{a.piece, b.piece, b.row - a.row, b.col - a.col};
                        auto found = known.find(key);
                        if (found == known.end())
                            found = known.emplace(key, pixelDistance(shadows.at(a), shadows.at(b), kSearchLimit)).first;
                        const int d = found->second;
                        EXPECT_GT(d, kClearPixels) << board.windowWidth << "x" << board.windowHeight << " level " << n
                                                   << ": shadows of pieces " << a.piece << " and " << b.piece;
                        levelNearest = std::min(levelNearest, d);
                        if (d < nearest) {
                            nearest = d;
                            nearestWhere = "level " + std::to_string(n) + ", pieces " + std::to_string(a.piece) +
                                           " and " + std::to_string(b.piece);
                        }
                    }
            }
            std::printf("%dx%d level %2d: %zu solution(s), nearest shadows %d px apart\n", board.windowWidth,
                        board.windowHeight, n, solutions.size(), levelNearest);
        }
        std::printf("%dx%d: nearest shadows %d px apart (%s)\n", board.windowWidth, board.windowHeight, nearest,
                    nearestWhere.c_str());
    }
}

}  // namespace
}  // namespace trellimar
