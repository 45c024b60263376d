// Building the level-30 play scene at 2048 x 1536, as a player meets it and
// beside the naive way.
//
// The retry: the tap on the retry button empties the texture cache and
// builds the new scene while the old one still shows (and holds its
// textures) through the fade; the frame of the tap is the retry's longest,
// timed from the tap to the end of that frame's logic, and its draw apart
// (the window's draw is the same in every frame of the fade). The naive way
// builds the same scene from nothing: the old scene gone, every image read
// and decoded one after another on this thread and uploaded, then the
// first frame. Beside them the build alone with nothing to share (as from
// the level select: the images decoded on threads), and the images decoded
// alone, one by one. After the usual output a table; the whole is then timed
// again on two cores (taskset -c 0,1, LP_NUM_THREADS=2) in a child process.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/bench_gl.h"
#include "bench/support/bench_main.h"
#include "bench/support/play_harness.h"
#include "bench/support/side_by_side.h"
#include "engine/director.h"
#include "engine/event_dispatcher.h"
#include "engine/file_utils.h"
#include "engine/scene.h"
#include "engine/texture.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "game/state/screen_metrics.h"
#include "play/my_play_area.h"

namespace trellimar::bench {
namespace {

constexpr int kW = 2048, kH = 1536;
constexpr int kLevel = 30;
using Clock = std::chrono::steady_clock;

double millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

eng::RefPtr<eng::Scene> buildLevel() {
    WhichLevel = kLevel;
    return MyPlayArea::createScene();
}

// One frame of the game's logic, then its draw, finished (software GL
// rasterises at the flush, so without the finish the draw would be billed to
// later work); each timed, in ms.
struct FrameCost {
    double logic = 0;
    double draw = 0;
};

FrameCost timedFrame(Clock::time_point start) {
    eng::Director* director = eng::Director::getInstance();
    director->frame(kFrameSeconds, false);
    const auto logicEnd = Clock::now();
    director->drawScene();
    glFinish();
    return {millis(logicEnd - start), millis(Clock::now() - logicEnd)};
}

// The retry button's centre, where MyPlayArea lays it out.
eng::Vec2 retryButton() {
    const ScreenMetrics m = ScreenMetrics::forWindow({float(kW), float(kH)});
    return {160 * m.factorX, 265 * m.factorY};
}

void retry(benchmark::State& state) {
    for (auto _ : state) {
        PlayHarness harness(kLevel, kW, kH);
        timedFrame(Clock::now());
        const auto tap = Clock::now();
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouchBegan(eng::Touch(0, retryButton()));
        const FrameCost first = timedFrame(tap);
        // The rest of the fade, to show the tap's frame is the longest.
        FrameCost longest;
        while (eng::Director::getInstance()->isInTransition()) {
            const FrameCost f = timedFrame(Clock::now());
            longest = {std::max(longest.logic, f.logic), std::max(longest.draw, f.draw)};
        }
        state.SetIterationTime(first.logic / 1000);
        state.counters["draw_ms"] = first.draw;
        state.counters["fade_logic_ms"] = longest.logic;
        state.counters["fade_draw_ms"] = longest.draw;
    }
}

// The images one build of the scene loads through the texture cache.
std::vector<std::string> sceneImages() {
    ensureHeadlessWindow(kW, kH);
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->getTextureCache()->removeAllTextures();
    eng::RefPtr<eng::Scene> scene = buildLevel();
    std::vector<std::string> names = director->getTextureCache()->fileNames();
    scene.reset();
    director->reset();
    director->getTextureCache()->removeAllTextures();
    return names;
}

// From nothing to the first frame drawn, every image decoded in turn here.
void naiveBuild(benchmark::State& state) {
    const std::vector<std::string> names = sceneImages();
    eng::Director* director = eng::Director::getInstance();
    eng::TextureCache* cache = director->getTextureCache();
    for (auto _ : state) {
        director->reset();
        cache->removeAllTextures();
        const auto start = Clock::now();
        for (const std::string& name : names) cache->addImage(name);
        director->runWithScene(buildLevel());
        const FrameCost first = timedFrame(start);
        state.SetIterationTime(first.logic / 1000);
        state.counters["draw_ms"] = first.draw;
    }
    director->reset();
    cache->removeAllTextures();
}

// createScene with the cache emptied and no scene holding a texture.
void buildFromNothing(benchmark::State& state) {
    ensureHeadlessWindow(kW, kH);
    eng::Director* director = eng::Director::getInstance();
    eng::TextureCache* cache = director->getTextureCache();
    for (auto _ : state) {
        director->reset();
        cache->removeAllTextures();
        const auto start = Clock::now();
        eng::RefPtr<eng::Scene> scene = buildLevel();
        state.SetIterationTime(millis(Clock::now() - start) / 1000);
        state.counters["textures"] = double(cache->textureCount());
    }
    director->reset();
    cache->removeAllTextures();
}

void decodeOnly(benchmark::State& state) {
    const std::vector<std::string> names = sceneImages();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& name : names) {
            const eng::Texture2D::Prepared prepared = eng::Texture2D::prepareFile(eng::FileUtils::assetPath(name));
            benchmark::DoNotOptimize(prepared.image.rgba.data());
        }
        state.SetIterationTime(millis(Clock::now() - start) / 1000);
    }
    state.counters["images"] = double(names.size());
}

void BM_Retry_TapToFirstFrame(benchmark::State& s) { retry(s); }
void BM_Naive_NothingToFirstFrame(benchmark::State& s) { naiveBuild(s); }
void BM_SceneBuild_FromNothing(benchmark::State& s) { buildFromNothing(s); }
void BM_DecodeSceneImages_Serial(benchmark::State& s) { decodeOnly(s); }

BENCHMARK(BM_Retry_TapToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Naive_NothingToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SceneBuild_FromNothing)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DecodeSceneImages_Serial)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

class BuildTable : public SideBySideReporter {
    void printTable() override {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("\nlevel-%d play scene at %dx%d, %s\n", kLevel, kW, kH,
                    threads ? "two cores (taskset -c 0,1, LP_NUM_THREADS=2)" : "all cores");
        std::printf("%-58s %10s %10s\n", "", "game ms", "naive ms");
        const Run* game = run("BM_Retry_TapToFirstFrame");
        const Run* naive = run("BM_Naive_NothingToFirstFrame");
        std::printf("%-58s %10.2f %10.2f\n", "retry: from the tap, its first frame's logic (the build)",
                    time("BM_Retry_TapToFirstFrame"), time("BM_Naive_NothingToFirstFrame"));
        if (game && naive)
            std::printf("%-58s %10.2f %10.2f\n", "  then that frame's draw", counter(*game, "draw_ms"),
                        counter(*naive, "draw_ms"));
        if (game)
            std::printf("%-58s %10.2f\n%-58s %10.2f\n", "  the fade's longest later frame: logic",
                        counter(*game, "fade_logic_ms"), "  and draw", counter(*game, "fade_draw_ms"));
        std::printf("%-58s %10.2f\n", "build with nothing to share (images decoded on threads)",
                    time("BM_SceneBuild_FromNothing"));
        std::printf("%-58s %10.2f\n", "its images decoded alone, one by one", time("BM_DecodeSceneImages_Serial"));
    }
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::BuildTable reporter;
    if (const int status = trellimar::bench::runBenchmarks(argc, argv, reporter)) return status;
    // Again on two cores, as a small machine or CI runs it.
    return trellimar::bench::rerunOnTwoThreads(".", "taskset -c 0,1 ");
}
