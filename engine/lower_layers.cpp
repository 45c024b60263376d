// Which tiles of the window's frame are put back from the kept layers, and
// what those are brought up to first. A tile is kept where at least
// kLeastLayersBelow of the draws that reach it lie below what changed: even
// the backdrop alone, scaled and filtered, costs more to draw again than
// the copy does (measured in the window: p99 16.1 to 18.3 ms over a whole
// level against 17.8 to 20.2 when two were asked for).
// A tile is kept from the first frame that damages it, since what damages a
// tile once (a burst, a carried piece, an overlay fading in) mostly does so
// again in the frames that follow; a tile damaged once only costs one copy
// more. The draws at the very top that changed go out once over all the
// damage, not once a rectangle: a burst reaches a hundred rectangles a
// frame, and a software rasteriser pays for each draw call.
#include "engine/lower_layers.h"

#include <algorithm>
#include <map>
#include <utility>

namespace eng {

namespace {

constexpr size_t kLeastLayersBelow = 1;

// Keys for TileGrid::keyedRects: a tile in no rectangle has none (0).
class Keys {
public:
    int of(size_t from, size_t to) {
        const auto [at, added] = keys_.try_emplace({from, to}, int(spans_.size()) + 1);
        if (added) spans_.emplace_back(from, to);
        return at->second;
    }
    std::pair<size_t, size_t> span(int key) const { return spans_[size_t(key - 1)]; }

private:
    std::map<std::pair<size_t, size_t>, int> keys_;
    std::vector<std::pair<size_t, size_t>> spans_;
};

// Whether a quad of the draw (the frame's d-th) paints the tile whole.
bool coversTile(const FrameDraw& draw, size_t d, const PixelRect& tile, const LowerLayers::PaintsTile& paintsTile) {
    for (size_t q = 0; q < draw.quads.size(); ++q)
        if (draw.boxes[q].intersects(tile) && paintsTile(d, q, tile)) return true;
    return false;
}

}  // namespace

LowerLayers::Reach LowerLayers::reachOf(const TileGrid& grid, const std::vector<FrameDraw>& draws) {
    Reach reach;
    // Two passes, counting and then filling; a draw is listed once a tile
    // however many of its quads reach it.
    std::vector<uint32_t> count(grid.count(), 0);
    std::vector<uint32_t> lastDraw(grid.count(), UINT32_MAX);
    const auto visit = [&](auto&& onTile) {
        std::fill(lastDraw.begin(), lastDraw.end(), UINT32_MAX);
        for (size_t d = 0; d < draws.size(); ++d)
            for (const PixelRect& box : draws[d].boxes)
                grid.forTilesOf(box, [&](size_t t) {
                    if (lastDraw[t] == d) return;
                    lastDraw[t] = uint32_t(d);
                    onTile(t, uint32_t(d));
                });
    };
    visit([&](size_t t, uint32_t) { ++count[t]; });
    reach.start.resize(grid.count() + 1);
    reach.start[0] = 0;
    for (size_t t = 0; t < grid.count(); ++t) reach.start[t + 1] = reach.start[t] + count[t];
    reach.draws.resize(reach.start.back());
    std::vector<uint32_t> next(reach.start.begin(), reach.start.end() - 1);
    visit([&](size_t t, uint32_t d) { reach.draws[next[t]++] = d; });
    return reach;
}

bool LowerLayers::changesHidden(const TileGrid& grid, const std::vector<FrameDraw>& now,
                                const std::vector<int>& partners, const Reach& reach, size_t t,
                                const PaintsTile& paintsTile) const {
    // Hidden when the run from the topmost cover that stayed reaches the top
    // of the tile now and in the frame before: nothing above it changed.
    const Run run = coveredRun(grid, now, partners, reach, t, paintsTile);
    return run.length > 0 && run.fromNow + run.length == reach.at(t).second &&
           run.fromBefore + run.length == before_.at(t).second;
}

LowerLayers::Run LowerLayers::coveredRun(const TileGrid& grid, const std::vector<FrameDraw>& now,
                                         const std::vector<int>& partners, const Reach& reach, size_t t,
                                         const PaintsTile& paintsTile) const {
    const auto [a, aCount] = before_.at(t);
    const auto [b, bCount] = reach.at(t);
    const PixelRect tile = grid.tile(t);
    for (size_t i = bCount; i-- > 0;) {
        if (partners[b[i]] < 0 || !coversTile(now[b[i]], b[i], tile, paintsTile)) continue;
        // Its partner reaches the tile as it does: the same quads, through
        // the same view.
        const size_t j = size_t(std::lower_bound(a, a + aCount, uint32_t(partners[b[i]])) - a);
        if (j == aCount || int(a[j]) != partners[b[i]]) return {};
        size_t length = 0;
        while (j + length < aCount && i + length < bCount && partners[b[i + length]] == int(a[j + length])) ++length;
        return {j, i, length};
    }
    return {};
}

void LowerLayers::forget(const TileGrid& grid, const std::vector<FrameDraw>& now) {
    before_ = reachOf(grid, now);
    viewsBefore_ = size_t(std::count_if(now.begin(), now.end(), [](const FrameDraw& d) { return d.view; }));
    held_.assign(grid.count(), -1);
    texture_.release();
}

void LowerLayers::drawnWhole(const TileGrid& grid, const std::vector<FrameDraw>& now) { forget(grid, now); }

LayerPlan LowerLayers::plan(const TileGrid& grid, const std::vector<FrameDraw>& now, const std::vector<int>& partners,
                            std::vector<int>& damaged, const std::vector<PixelRect>& drawnOver,
                            const PaintsTile& paintsTile) {
    LayerPlan plan;
    // A view that differs moves every draw after it: nothing held is good.
    size_t views = 0;
    bool viewsPaired = true;
    for (size_t j = 0; j < now.size(); ++j)
        if (now[j].view) ++views, viewsPaired = viewsPaired && partners[j] >= 0;
    const bool textureGone = std::any_of(held_.begin(), held_.end(), [](int h) { return h >= 0; }) &&
                             !texture_.holds(grid.width, grid.height);
    if (!viewsPaired || views != viewsBefore_ || held_.size() != grid.count() || textureGone) {
        forget(grid, now);
        for (const PixelRect& rect : grid.rects(damaged)) plan.draws.push_back({rect, 0, now.size()});
        return plan;
    }

    Reach reach = reachOf(grid, now);
    const size_t end = now.size();
    std::vector<char> scratched(grid.count(), 0);
    for (const PixelRect& box : drawnOver) grid.forTilesOf(box, [&](size_t t) { scratched[t] = 1; });
    for (size_t t = 0; t < grid.count(); ++t)
        if (damaged[t] && !scratched[t] && changesHidden(grid, now, partners, reach, t, paintsTile)) damaged[t] = 0;
    // The draws at the top whose every quad lies in damaged tiles (the
    // confetti) go out once for all those tiles, after each has been
    // brought to what the draws below them leave.
    size_t top = end;
    const auto inDamage = [&](const FrameDraw& draw) {
        bool inside = !draw.view;
        for (const PixelRect& box : draw.boxes) grid.forTilesOf(box, [&](size_t t) { inside = inside && damaged[t]; });
        return inside;
    };
    while (top > 0 && inDamage(now[top - 1])) --top;

    std::vector<int> held(grid.count(), -1);
    std::vector<int> buildKeys(grid.count(), 0), copyKeys(grid.count(), 0), drawKeys(grid.count(), 0);
    Keys builds, draws;
    PixelRect damage{grid.width, grid.height, 0, 0};
    for (size_t t = 0; t < grid.count(); ++t) {
        const auto [a, aCount] = before_.at(t);
        const auto [b, bCount] = reach.at(t);
        // The draws reaching the tile that are as they were, in order:
        // below the first that is not, the tile is as the frame before left it.
        size_t same = 0;
        while (same < aCount && same < bCount && partners[b[same]] == int(a[same])) ++same;
        const size_t heldCount = held_[t] >= 0 ? size_t(std::lower_bound(a, a + aCount, uint32_t(held_[t])) - a) : 0;
        // Nothing below a quad that paints the tile whole shows: from the
        // topmost such quad that stayed, what changed beneath it is no change.
        Run run{0, 0, same};
        if ((damaged[t] && same < bCount) || (held_[t] >= 0 && heldCount > same))
            run = std::max(run, coveredRun(grid, now, partners, reach, t, paintsTile),
                           [](const Run& x, const Run& y) { return x.fromNow + x.length < y.fromNow + y.length; });
        // What the tile holds, told against the frame now: good while the
        // draws it holds are among those that stayed.
        int keeps = -1;
        if (held_[t] >= 0) {
            if (heldCount <= same) {
                keeps = int(heldCount < bCount ? b[heldCount] : end);
            } else if (heldCount > run.fromBefore && heldCount <= run.fromBefore + run.length) {
                const size_t at = run.fromNow + heldCount - run.fromBefore;
                keeps = int(at < bCount ? b[at] : end);
            }
        }
        held[t] = keeps;
        if (!damaged[t]) continue;
        const PixelRect tile = grid.tile(t);
        damage = PixelRect{std::min(damage.x0, tile.x0), std::min(damage.y0, tile.y0), std::max(damage.x1, tile.x1),
                           std::max(damage.y1, tile.y1)};
        const size_t changed = run.fromNow + run.length < bCount ? b[run.fromNow + run.length] : end;
        const size_t below = std::min(changed, top);
        // Places with no draw of the tile between them hold the same.
        const auto layers = [b = b, bCount = bCount](size_t place) {
            return size_t(std::lower_bound(b, b + bCount, uint32_t(place)) - b);
        };
        if (layers(below) >= kLeastLayersBelow) {
            const bool grows = keeps >= 0 && layers(size_t(keeps)) <= layers(below);
            const size_t from = grows ? std::min(size_t(keeps), below) : 0;
            if (!grows || layers(from) < layers(below)) buildKeys[t] = builds.of(from, below);
            copyKeys[t] = 1;
            held[t] = int(below);
            if (below < top) drawKeys[t] = draws.of(below, top);
        } else if (top > 0 || top == end) {
            // With no draws at all, drawing none from 0 clears the tile.
            drawKeys[t] = draws.of(0, top);
        }
    }
    const bool holdsAny = std::any_of(held.begin(), held.end(), [](int h) { return h >= 0; });
    for (const auto& [rect, key] : grid.keyedRects(buildKeys)) {
        const auto [from, to] = builds.span(key);
        plan.builds.push_back({rect, from, to});
    }
    plan.copies = grid.rects(copyKeys);
    for (const auto& [rect, key] : grid.keyedRects(drawKeys)) {
        const auto [from, to] = draws.span(key);
        plan.draws.push_back({rect, from, to});
    }
    if (top < end && !damage.empty()) plan.draws.push_back({damage, top, end});

    before_ = std::move(reach);
    held_ = std::move(held);
    if (!holdsAny) texture_.release();
    return plan;
}

}  // namespace eng
