// The game's own work in the busiest moments of play on level 30 at
// 2048 x 1536 (input, timers, actions, physics and the pixel tests with
// their off-screen draws; the window is not drawn), the quick way beside
// the literal way (full clear, no reuse):
// - the touch-begin of a drag (the event and its frame) with ten pieces fitted;
// - a frame while the eleventh piece is dragged over the board;
// - the busiest frame: ten pieces fitted and the eleventh lying translucent
//   over an empty cell, so that StorePrevLocation, CheckGameOver and
//   CheckLevelComplete run every frame without completing.
// Times are wall-clock (the software rasteriser works on threads of its
// own). The busiest frame also reports its median and 99th percentile. After
// the usual output a table puts the two ways side by side; the quick way is
// then run again with LP_NUM_THREADS=2 in a child process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/play_harness.h"
#include "bench/support/side_by_side.h"
#include "engine/sprite.h"
#include "game/state/screen_metrics.h"
#include "play/my_play_area.h"
#include "services/pixel_collision.h"
#include "services/pixel_collision_mode.h"

namespace trellimar::bench {
namespace {

constexpr int kW = 2048, kH = 1536;
constexpr int kLevel = 30;
constexpr int kFitted = 10;

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Level 30 with the first ten pieces of its solution fitted.
std::unique_ptr<PlayHarness> tenFitted() {
    auto h = std::make_unique<PlayHarness>(kLevel, kW, kH);
    h->placeSolution(kFitted);
    return h;
}

int eleventhPiece() { return solutionOf(kLevel).at(kFitted).piece; }

// Pixel tests asked and drawn inside the timed part of each iteration.
struct TestCount {
    long run = 0, drawn = 0;
    template <class F>
    double timed(F&& work) {
        const PixelCollision* service = PixelCollision::getInstance();
        const long r = service->testsRun(), d = service->testsDrawn();
        const auto start = Clock::now();
        work();
        const double s = seconds(Clock::now() - start);
        run += service->testsRun() - r;
        drawn += service->testsDrawn() - d;
        return s;
    }
    void report(benchmark::State& state) const {
        const double n = double(std::max<int64_t>(1, state.iterations()));
        state.counters["tests"] = double(run) / n;
        state.counters["drawn"] = double(drawn) / n;
    }
};

void touchBegin(benchmark::State& state, bool literal) {
    setLiteralPixelTests(false);
    auto h = tenFitted();
    setLiteralPixelTests(literal);
    const int piece = eleventhPiece();
    const eng::Vec2 at = h->trayTouchPoint(piece);
    TestCount count;
    int i = 0;
    for (auto _ : state) {
        // A point a little elsewhere each time, as no two touches land alike.
        const eng::Vec2 p = at + eng::Vec2(float(i % 7) - 3, float(i / 7 % 7) - 3);
        ++i;
        state.SetIterationTime(count.timed([&] { h->down(p); }));
        if (!h->area().isHeld(piece)) fail("the touch did not pick the tray piece");
        // Let go where it was taken and let the judgement pass, untimed.
        h->up(p);
        h->wait(0.5);
    }
    count.report(state);
    setLiteralPixelTests(false);
}

void dragFrame(benchmark::State& state, bool literal) {
    setLiteralPixelTests(false);
    auto h = tenFitted();
    const int piece = eleventhPiece();
    const eng::Vec2 from = h->trayTouchPoint(piece);
    const eng::Vec2 centre(kW / 2.0f, 710.0f * ScreenMetrics::forWindow({float(kW), float(kH)}).factorY);
    h->down(from);
    for (int i = 1; i <= 18; ++i) h->move(from + (centre - from) * (float(i) / 18));
    if (!h->area().isHeld(piece)) fail("the dragged piece is not held");
    setLiteralPixelTests(literal);
    TestCount count;
    double t = 0;
    for (auto _ : state) {
        // Wanders over the board on a path that never repeats itself.
        t += 1;
        const eng::Vec2 p = centre + eng::Vec2(520 * std::sin(t * 0.031), 480 * std::sin(t * 0.0437));
        state.SetIterationTime(count.timed([&] { h->move(p); }));
    }
    count.report(state);
    setLiteralPixelTests(false);
}

double percentile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

void busiestFrame(benchmark::State& state, bool literal) {
    setLiteralPixelTests(false);
    auto h = tenFitted();
    std::vector<Placement> placed(solutionOf(kLevel).begin(), solutionOf(kLevel).begin() + kFitted);
    h->place(h->overEmptyCell(eleventhPiece(), placed));
    const MyPlayArea& area = h->area();
    if (!area.isFitted(eleventhPiece()) || area.boardPiece(eleventhPiece())->getOpacity() != 150 ||
        area.isLevelSolved() || !area.isScheduled("StorePrevLocation") || !area.isScheduled("CheckGameOver") ||
        !area.isScheduled("CheckLevelComplete"))
        fail("the eleventh piece does not lie translucent with every check running");
    setLiteralPixelTests(literal);
    TestCount count;
    std::vector<double> times;
    for (auto _ : state) {
        const double s = count.timed([&] { h->frame(); });
        state.SetIterationTime(s);
        times.push_back(s * 1e3);
    }
    count.report(state);
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p99_ms"] = percentile(times, 0.99);
    if (area.isLevelSolved()) fail("the busiest frame completed the level");
    setLiteralPixelTests(false);
}

void BM_TouchBegin_Quick(benchmark::State& s) { touchBegin(s, false); }
void BM_TouchBegin_Literal(benchmark::State& s) { touchBegin(s, true); }
void BM_DragFrame_Quick(benchmark::State& s) { dragFrame(s, false); }
void BM_DragFrame_Literal(benchmark::State& s) { dragFrame(s, true); }
void BM_BusiestFrame_Quick(benchmark::State& s) { busiestFrame(s, false); }
void BM_BusiestFrame_Literal(benchmark::State& s) { busiestFrame(s, true); }

// The literal way costs about a second a frame: a few iterations show it.
BENCHMARK(BM_TouchBegin_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_TouchBegin_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DragFrame_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_DragFrame_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_BusiestFrame_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_BusiestFrame_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

class FrameTable : public SideBySideReporter {
    void printTable() override {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("\nplay frames, level 30 at %dx%d, LP_NUM_THREADS=%s\n", kW, kH, threads ? threads : "(all)");
        std::printf("%-34s %12s %12s %9s %12s\n", "moment", "quick ms", "literal ms", "ratio", "drawn/quick");
        row("touch-begin of a drag", "BM_TouchBegin");
        row("frame while dragging", "BM_DragFrame");
        row("busiest frame (mean)", "BM_BusiestFrame");
        if (const Run* quick = run("BM_BusiestFrame_Quick"))
            std::printf("%-34s %12.3f\n%-34s %12.3f\n", "busiest frame median", counter(*quick, "median_ms"),
                        "busiest frame p99", counter(*quick, "p99_ms"));
    }
    void row(const char* label, const std::string& base) {
        const Run* q = run(base + "_Quick");
        if (!q) return;
        const double quick = q->GetAdjustedRealTime();
        if (!run(base + "_Literal")) {
            std::printf("%-34s %12.3f %12s %9s %12.2f\n", label, quick, "-", "-", counter(*q, "drawn"));
            return;
        }
        const double literal = time(base + "_Literal");
        std::printf("%-34s %12.3f %12.3f %8.0fx %12.2f\n", label, quick, literal, ratio(literal, quick),
                    counter(*q, "drawn"));
    }
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::FrameTable reporter;
    if (const int status = trellimar::bench::runBenchmarks(argc, argv, reporter)) return status;
    // The quick way again with two rasteriser threads, as on a small machine.
    return trellimar::bench::rerunOnTwoThreads("Quick");
}
