// The game's own work in the busiest moments of play on level 30 at
// 2048 x 1536 (the touch's own handling, timers, actions, physics and the
// pixel tests with their off-screen draws; the window is not drawn), the
// quick way beside the literal way (full clear, no reuse), both on the same
// path:
// - the touch-begin of a drag (the event and its frame) with ten pieces fitted;
// - the dragging frame: the eleventh piece moved over the nearly full board
//   (a touch move and its frame), somewhere new every frame, so that the
//   tests that meet it must draw; the busiest frame of play;
// - the frozen frame: ten pieces fitted and the eleventh lying translucent
//   over an empty cell with nothing moving, so that StorePrevLocation,
//   CheckGameOver and CheckLevelComplete ask the same tests every frame and
//   the quick way reuses every answer.
// Times are wall-clock (the software rasteriser works on threads of its
// own); each moment reports its median and 99th percentile. The two ways'
// answers are compared frame by frame, and a difference stops the program:
// figures of two different games would mean nothing. After the usual output
// a table puts the two ways side by side; then the program runs again on
// two cores and with one rasteriser thread.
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

// The answers the first way to run gave on each frame of a moment; the
// second way must give the same ones.
void compareAnswers(const std::string& moment, const std::vector<uint64_t>& answers) {
    static std::map<std::string, std::vector<uint64_t>> seen;
    const auto [first, isNew] = seen.emplace(moment, answers);
    if (isNew) return;
    const std::vector<uint64_t>& earlier = first->second;
    for (size_t i = 0; i < std::min(earlier.size(), answers.size()); ++i) {
        if (earlier[i] == answers[i]) continue;
        std::fprintf(stderr, "%s, frame %zu:\n", moment.c_str(), i + 1);
        fail("the quick and the literal way answered the same tests differently");
    }
}

double percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

// Each timed frame's cost, its pixel tests and their answers.
class Frames {
public:
    explicit Frames(std::string moment) : moment_(std::move(moment)) {}
    template <class F>
    void timed(benchmark::State& state, F&& work) {
        PixelCollision* service = PixelCollision::getInstance();
        const long run = service->testsRun(), drawn = service->testsDrawn();
        service->restartAnswerDigest();
        const auto start = Clock::now();
        work();
        const double s = seconds(Clock::now() - start);
        state.SetIterationTime(s);
        milliseconds_.push_back(s * 1e3);
        answers_.push_back(service->answerDigest());
        run_ += service->testsRun() - run;
        drawn_ += service->testsDrawn() - drawn;
        mostDrawn_ = std::max(mostDrawn_, service->testsDrawn() - drawn);
    }
    void report(benchmark::State& state) const {
        const double n = double(std::max<size_t>(1, milliseconds_.size()));
        state.counters["tests"] = double(run_) / n;
        state.counters["drawn"] = double(drawn_) / n;
        state.counters["most_drawn"] = double(mostDrawn_);
        state.counters["median_ms"] = percentile(milliseconds_, 0.5);
        state.counters["p99_ms"] = percentile(milliseconds_, 0.99);
        compareAnswers(moment_, answers_);
    }

private:
    std::string moment_;
    std::vector<double> milliseconds_;
    std::vector<uint64_t> answers_;
    long run_ = 0, drawn_ = 0, mostDrawn_ = 0;
};

void touchBegin(benchmark::State& state, bool literal) {
    setLiteralPixelTests(false);
    auto h = tenFitted();
    setLiteralPixelTests(literal);
    const int piece = eleventhPiece();
    const eng::Vec2 at = h->trayTouchPoint(piece);
    Frames frames("touch-begin");
    int i = 0;
    for (auto _ : state) {
        // A point a little elsewhere each time, as no two touches land alike.
        const eng::Vec2 p = at + eng::Vec2(float(i % 7) - 3, float(i / 7 % 7) - 3);
        ++i;
        frames.timed(state, [&] { h->down(p); });
        if (!h->area().isHeld(piece)) fail("the touch did not pick the tray piece");
        // Let go where it was taken and let the judgement pass, untimed.
        h->up(p);
        h->wait(0.5);
    }
    frames.report(state);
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
    Frames frames("dragging frame");
    double t = 0;
    for (auto _ : state) {
        // Wanders over the board on a path that never repeats itself.
        t += 1;
        const eng::Vec2 p = centre + eng::Vec2(520 * std::sin(t * 0.031), 480 * std::sin(t * 0.0437));
        frames.timed(state, [&] { h->move(p); });
    }
    frames.report(state);
    if (!h->area().isHeld(piece)) fail("the dragged piece was let go");
    setLiteralPixelTests(false);
}

void frozenFrame(benchmark::State& state, bool literal) {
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
    Frames frames("frozen frame");
    for (auto _ : state) frames.timed(state, [&] { h->frame(); });
    frames.report(state);
    if (area.isLevelSolved()) fail("the frozen frame completed the level");
    setLiteralPixelTests(false);
}

void BM_TouchBegin_Quick(benchmark::State& s) { touchBegin(s, false); }
void BM_TouchBegin_Literal(benchmark::State& s) { touchBegin(s, true); }
void BM_DragFrame_Quick(benchmark::State& s) { dragFrame(s, false); }
void BM_DragFrame_Literal(benchmark::State& s) { dragFrame(s, true); }
void BM_FrozenFrame_Quick(benchmark::State& s) { frozenFrame(s, false); }
void BM_FrozenFrame_Literal(benchmark::State& s) { frozenFrame(s, true); }

// Both ways of a moment run the same frames, so that their answers compare;
// only the frozen frame's literal way, about a second a frame, runs the
// first few.
BENCHMARK(BM_TouchBegin_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_TouchBegin_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);
BENCHMARK(BM_DragFrame_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_DragFrame_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_FrozenFrame_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1000);
BENCHMARK(BM_FrozenFrame_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

class FrameTable : public SideBySideReporter {
    void printTable() override {
        std::printf("\nplay frames, level 30 at %dx%d, %s (times in ms)\n", kW, kH, rasteriserThreads().c_str());
        std::printf("%-30s %9s %9s %11s %11s %9s %8s %6s\n", "moment", "quick med", "quick p99", "literal med",
                    "literal p99", "ratio med", "drawn", "most");
        row("touch-begin of a drag", "BM_TouchBegin");
        row("dragging frame", "BM_DragFrame");
        row("frozen frame (answers reused)", "BM_FrozenFrame");
    }
    // The ratio of the medians; drawn: the quick way's tests that drew, a
    // frame (each one flush of the rasteriser), and most: the most in one
    // frame.
    void row(const char* label, const std::string& base) {
        const Run* q = run(base + "_Quick");
        if (!q) return;
        const Run* l = run(base + "_Literal");
        const double quick = counter(*q, "median_ms");
        if (!l) {
            std::printf("%-30s %9.3f %9.3f %11s %11s %9s %8.2f %6.0f\n", label, quick, counter(*q, "p99_ms"), "-", "-",
                        "-", counter(*q, "drawn"), counter(*q, "most_drawn"));
            return;
        }
        const double literal = counter(*l, "median_ms");
        std::printf("%-30s %9.3f %9.3f %11.3f %11.3f %8.1fx %8.2f %6.0f\n", label, quick, counter(*q, "p99_ms"),
                    literal, counter(*l, "p99_ms"), ratio(literal, quick), counter(*q, "drawn"),
                    counter(*q, "most_drawn"));
    }
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::FrameTable reporter;
    if (const int status = trellimar::bench::runBenchmarks(argc, argv, reporter)) return status;
    // The touch and the dragging frame both ways and the frozen frame the
    // quick way again, as on a small machine.
    return trellimar::bench::rerunOnSmallMachines("TouchBegin|DragFrame|FrozenFrame_Quick");
}
