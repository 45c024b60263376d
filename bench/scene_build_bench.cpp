// Building the level-30 play scene at 2048 x 1536 with the texture cache
// emptied first, as the game empties it before every play scene, so every
// image the scene shows is decoded and uploaded again. Beside it: decoding
// the scene's images alone (read, decode, one after another), and the build
// with literal pixel tests (the build asks none, so the two agree). After
// the usual output a table; the build is then timed again on two cores
// (taskset -c 0,1, LP_NUM_THREADS=2) in a child process.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/bench_gl.h"
#include "bench/support/bench_main.h"
#include "bench/support/side_by_side.h"
#include "engine/director.h"
#include "engine/file_utils.h"
#include "engine/image_file.h"
#include "engine/scene.h"
#include "engine/texture_cache.h"
#include "game/state/game_state.h"
#include "play/my_play_area.h"
#include "services/pixel_collision_mode.h"
#include "tests/support/file_bytes.h"

namespace trellimar::bench {
namespace {

constexpr int kW = 2048, kH = 1536;
using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

eng::RefPtr<eng::Scene> buildLevel30() {
    WhichLevel = 30;
    return MyPlayArea::createScene();
}

void sceneBuild(benchmark::State& state, bool literal) {
    ensureHeadlessWindow(kW, kH);
    setLiteralPixelTests(literal);
    eng::Director* director = eng::Director::getInstance();
    eng::TextureCache* cache = director->getTextureCache();
    for (auto _ : state) {
        director->reset();
        cache->removeAllTextures();
        const auto start = Clock::now();
        eng::RefPtr<eng::Scene> scene = buildLevel30();
        state.SetIterationTime(seconds(Clock::now() - start));
        state.counters["textures"] = double(cache->textureCount());
    }
    director->reset();
    setLiteralPixelTests(false);
}

// The images one build of the scene loads through the texture cache.
std::vector<std::string> sceneImages() {
    ensureHeadlessWindow(kW, kH);
    eng::Director* director = eng::Director::getInstance();
    director->reset();
    director->getTextureCache()->removeAllTextures();
    eng::RefPtr<eng::Scene> scene = buildLevel30();
    std::vector<std::string> names = director->getTextureCache()->fileNames();
    scene.reset();
    director->reset();
    return names;
}

void decodeOnly(benchmark::State& state) {
    const std::vector<std::string> names = sceneImages();
    for (auto _ : state) {
        const auto start = Clock::now();
        for (const std::string& name : names) {
            const eng::DecodedImage decoded =
                eng::decodeImage(trellimar::test::fileBytes(eng::FileUtils::assetPath(name)));
            benchmark::DoNotOptimize(decoded.image.rgba.data());
        }
        state.SetIterationTime(seconds(Clock::now() - start));
    }
    state.counters["images"] = double(names.size());
}

// What the scene does first: its images decoded on threads, uploaded here.
void preloadImages(benchmark::State& state) {
    const std::vector<std::string> names = sceneImages();
    eng::TextureCache* cache = eng::Director::getInstance()->getTextureCache();
    for (auto _ : state) {
        cache->removeAllTextures();
        const auto start = Clock::now();
        cache->preload(names);
        state.SetIterationTime(seconds(Clock::now() - start));
    }
    cache->removeAllTextures();
}

void BM_SceneBuild_Quick(benchmark::State& s) { sceneBuild(s, false); }
void BM_SceneBuild_Literal(benchmark::State& s) { sceneBuild(s, true); }
void BM_DecodeSceneImages_Serial(benchmark::State& s) { decodeOnly(s); }
void BM_PreloadSceneImages(benchmark::State& s) { preloadImages(s); }

BENCHMARK(BM_SceneBuild_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_SceneBuild_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DecodeSceneImages_Serial)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_PreloadSceneImages)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

class BuildTable : public SideBySideReporter {
    void printTable() override {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("\nlevel-30 play scene at %dx%d, %s\n", kW, kH,
                    threads ? "two cores (taskset -c 0,1, LP_NUM_THREADS=2)" : "all cores");
        std::printf("%-44s %10s %12s\n", "", "quick ms", "literal ms");
        if (run("BM_SceneBuild_Literal"))
            std::printf("%-44s %10.2f %12.2f\n", "build, textures decoded and uploaded", time("BM_SceneBuild_Quick"),
                        time("BM_SceneBuild_Literal"));
        else
            std::printf("%-44s %10.2f %12s\n", "build, textures decoded and uploaded", time("BM_SceneBuild_Quick"),
                        "-");
        std::printf("%-44s %10.2f\n", "decoding its images alone, one by one", time("BM_DecodeSceneImages_Serial"));
        std::printf("%-44s %10.2f\n", "its images decoded on threads and uploaded", time("BM_PreloadSceneImages"));
    }
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::BuildTable reporter;
    if (const int status = trellimar::bench::runBenchmarks(argc, argv, reporter)) return status;
    // Again on two cores, as a small machine or CI runs it.
    return trellimar::bench::rerunOnTwoThreads("Quick\\|Decode\\|Preload", "taskset -c 0,1 ");
}
