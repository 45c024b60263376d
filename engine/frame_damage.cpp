// The damage between two frames, gathered on a grid of tiles and handed out
// as few rectangles.
#include "engine/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

bool FrameDraw::sameDrawing(const FrameDraw& other) const {
    if (view != other.view) return false;
    if (view) return viewport == other.viewport && projection == other.projection;
    // Byte for byte: equal bytes give equal pixels, and a -0 for a 0 only
    // costs a redraw.
    return texture == other.texture && blend == other.blend && quads.size() == other.quads.size() &&
           std::memcmp(quads.data(), other.quads.data(), quads.size() * sizeof(Quad)) == 0;
}

PixelRect pixelBox(const Quad& quad, const Rect& viewport, Size projection, int width, int height) {
    const PixelRect window{0, 0, width, height};
    if (projection.width <= 0 || projection.height <= 0) return window;
    const float sx = viewport.size.width / projection.width, sy = viewport.size.height / projection.height;
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (const Vertex* v : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
        const float x = viewport.origin.x + v->x * sx, y = viewport.origin.y + v->y * sy;
        if (!std::isfinite(x) || !std::isfinite(y)) return window;
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    // A pixel is drawn when its centre is inside; one more all round leaves
    // room for the rasteriser's rounding.
    const auto clampX = [&](float x) { return int(std::clamp(x, 0.0f, float(width))); };
    const auto clampY = [&](float y) { return int(std::clamp(y, 0.0f, float(height))); };
    return PixelRect{clampX(std::floor(minX) - 1), clampY(std::floor(minY) - 1), clampX(std::ceil(maxX) + 1),
                     clampY(std::ceil(maxY) + 1)};
}

namespace {

// Beyond this many pairs to weigh, the middle of the two lists is paired
// place by place.
constexpr size_t kMostPairs = 256 * 256;

// The draws the two frames share in the same order, longest first: each
// frame's draws flagged where paired.
void pairShared(const std::vector<FrameDraw>& before, const std::vector<FrameDraw>& now, std::vector<char>& wasKept,
                std::vector<char>& isKept) {
    wasKept.assign(before.size(), 0);
    isKept.assign(now.size(), 0);
    size_t head = 0, tail = 0;
    while (head < before.size() && head < now.size() && before[head].sameDrawing(now[head]))
        wasKept[head] = isKept[head] = 1, ++head;
    while (tail < before.size() - head && tail < now.size() - head &&
           before[before.size() - 1 - tail].sameDrawing(now[now.size() - 1 - tail])) {
        wasKept[before.size() - 1 - tail] = isKept[now.size() - 1 - tail] = 1;
        ++tail;
    }
    const size_t n = before.size() - head - tail, m = now.size() - head - tail;
    if (n == 0 || m == 0) return;
    if (n * m > kMostPairs) {
        for (size_t i = 0; i < std::min(n, m); ++i)
            if (before[head + i].sameDrawing(now[head + i])) wasKept[head + i] = isKept[head + i] = 1;
        return;
    }
    // longest[i][j]: the longest shared sequence of before's middle from i
    // on and now's from j on.
    std::vector<uint16_t> longest((n + 1) * (m + 1), 0);
    const auto at = [&](size_t i, size_t j) -> uint16_t& { return longest[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            at(i, j) = before[head + i].sameDrawing(now[head + j]) ? uint16_t(at(i + 1, j + 1) + 1)
                                                                   : std::max(at(i + 1, j), at(i, j + 1));
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (before[head + i].sameDrawing(now[head + j])) {
            wasKept[head + i] = isKept[head + j] = 1;
            ++i, ++j;
        } else if (at(i + 1, j) >= at(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}

}  // namespace

TileGrid::TileGrid(int windowWidth, int windowHeight)
    : width(std::max(windowWidth, 0)),
      height(std::max(windowHeight, 0)),
      columns((width + kDamageTile - 1) / kDamageTile),
      rows((height + kDamageTile - 1) / kDamageTile) {}

PixelRect TileGrid::tile(size_t t) const {
    const int x0 = int(t % size_t(columns)) * kDamageTile, y0 = int(t / size_t(columns)) * kDamageTile;
    return PixelRect{x0, y0, std::min(width, x0 + kDamageTile), std::min(height, y0 + kDamageTile)};
}

// Each row's runs of tiles of one key, a run grown upwards while the row
// above holds the same run of the same key.
std::vector<std::pair<PixelRect, int>> TileGrid::keyedRects(const std::vector<int>& keys) const {
    std::vector<std::pair<PixelRect, int>> rects;
    std::vector<size_t> open, stillOpen;  // rects that reach the row below this one
    for (int row = 0; row < rows; ++row) {
        stillOpen.clear();
        const int y0 = row * kDamageTile, y1 = std::min(height, y0 + kDamageTile);
        const int* keyRow = keys.data() + ptrdiff_t(row) * columns;
        for (int column = 0; column < columns;) {
            const int key = keyRow[column];
            if (key <= 0) {
                ++column;
                continue;
            }
            const int first = column;
            while (column < columns && keyRow[column] == key) ++column;
            const int x0 = first * kDamageTile, x1 = std::min(width, column * kDamageTile);
            const auto same = std::find_if(open.begin(), open.end(), [&](size_t r) {
                return rects[r].first.x0 == x0 && rects[r].first.x1 == x1 && rects[r].second == key;
            });
            if (same != open.end()) {
                rects[*same].first.y1 = y1;
                stillOpen.push_back(*same);
            } else {
                stillOpen.push_back(rects.size());
                rects.emplace_back(PixelRect{x0, y0, x1, y1}, key);
            }
        }
        open.swap(stillOpen);
    }
    return rects;
}

std::vector<PixelRect> TileGrid::rects(const std::vector<int>& keys) const {
    std::vector<PixelRect> rects;
    for (const auto& [rect, key] : keyedRects(keys)) rects.push_back(rect);
    return rects;
}

std::vector<int> pairedDraws(const std::vector<FrameDraw>& before, const std::vector<FrameDraw>& now) {
    std::vector<char> wasKept, isKept;
    pairShared(before, now, wasKept, isKept);
    std::vector<int> partners(now.size(), -1);
    for (size_t i = 0, j = 0;; ++i, ++j) {
        while (i < before.size() && !wasKept[i]) ++i;
        while (j < now.size() && !isKept[j]) ++j;
        if (i == before.size() || j == now.size()) break;
        partners[j] = int(i);
    }
    return partners;
}

std::vector<int> damagedTiles(const TileGrid& grid, const std::vector<FrameDraw>& before,
                              const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                              const std::vector<PixelRect>& drawnOver) {
    std::vector<int> damaged(grid.count(), 0);
    const auto mark = [&](const std::vector<PixelRect>& boxes) {
        for (const PixelRect& box : boxes) grid.forTilesOf(box, [&](size_t t) { damaged[t] = 1; });
    };
    mark(drawnOver);
    std::vector<char> wasPaired(before.size(), 0);
    for (size_t j = 0; j < now.size(); ++j) {
        if (partners[j] >= 0) {
            wasPaired[size_t(partners[j])] = 1;
            continue;
        }
        if (now[j].view) return std::vector<int>(grid.count(), 1);
        mark(now[j].boxes);
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (wasPaired[i]) continue;
        if (before[i].view) return std::vector<int>(grid.count(), 1);
        mark(before[i].boxes);
    }
    return damaged;
}

}  // namespace eng
