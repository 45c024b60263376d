// One pixel-perfect test at 2048 x 1536 by the size of the two sprites'
// common rectangle: the quick way (clear, draw and read only that rectangle)
// beside the literal way (clear the whole window-sized target and draw
// everything), and a test whose answer is reused. Times are wall-clock,
// since the software rasteriser works on threads of its own. A table with
// the ratios follows the usual output.
//
// The floor is what any test that draws must pay at least: a clear of the
// rectangle and its read-back, on the target the quick way draws into (the
// window's framebuffer), with nothing drawn. The read waits for the
// rasteriser, which wakes all its threads and meets them twice at a
// barrier, however little there is to rasterise; literal over floor is the
// best ratio a drawn test can reach on this machine. The whole program then
// runs again on two cores and with one rasteriser thread.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_gl.h"
#include "bench/support/bench_main.h"
#include "bench/support/side_by_side.h"
#include "engine/director.h"
#include "engine/renderer.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "services/pixel_collision.h"
#include "services/pixel_collision_mode.h"

namespace trellimar::bench {
namespace {

constexpr int kW = 2048, kH = 1536;

// Faint texels (alpha 20 each, 40 together) meet everywhere in the common
// rectangle without qualifying, so the scan runs over all of it.
eng::RefPtr<eng::Sprite> faintRect(int width, int height) {
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
        rgba[i + 3] = 20;
    }
    return eng::Sprite::createWithTexture(eng::Texture2D::createFromRGBA(rgba.data(), width, height));
}

struct Pair {
    eng::RefPtr<eng::Sprite> a, b;
};

// side 0 stands for the whole window: two window-sized sprites on top of
// each other. Otherwise two squares of twice the side, overlapping in a
// side x side square.
Pair pairFor(int side) {
    if (side == 0) {
        Pair p{faintRect(kW, kH), faintRect(kW, kH)};
        p.a->setPosition(kW / 2.0f, kH / 2.0f);
        p.b->setPosition(kW / 2.0f, kH / 2.0f);
        return p;
    }
    Pair p{faintRect(2 * side, 2 * side), faintRect(2 * side, 2 * side)};
    p.a->setPosition(float(side), float(side));
    p.b->setPosition(float(2 * side), float(2 * side));
    return p;
}

enum class Way { Quick, Literal, Reused };

void pixelTest(benchmark::State& state, Way way) {
    ensureHeadlessWindow(kW, kH);
    setLiteralPixelTests(way == Way::Literal);
    Pair pair = pairFor(int(state.range(0)));
    PixelCollision* service = PixelCollision::getInstance();
    float order = 0;
    for (auto _ : state) {
        if (way == Way::Quick) {
            // A drawing order never seen before makes the answer new without
            // changing what is drawn: every test draws.
            order -= 1;
            pair.a->setGlobalZOrder(order);
            pair.b->setGlobalZOrder(order);
        }
        benchmark::DoNotOptimize(service->collidesWithSprite(pair.a, pair.b, true));
    }
    setLiteralPixelTests(false);
}

// The rectangle a test of this size reads (see pairFor).
struct ReadRect {
    int x, y, width, height;
};
ReadRect readRectFor(int side) { return side == 0 ? ReadRect{0, 0, kW, kH} : ReadRect{side, side, side, side}; }

void BM_PixelTest_Floor(benchmark::State& state) {
    ensureHeadlessWindow(kW, kH);
    const ReadRect r = readRectFor(int(state.range(0)));
    std::vector<uint8_t> pixels(size_t(r.width) * size_t(r.height) * 4);
    const unsigned window = eng::Director::getInstance()->getRenderer()->windowFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, window);
    glViewport(0, 0, kW, kH);
    glClearColor(0, 0, 0, 0);
    glScissor(r.x, r.y, r.width, r.height);
    for (auto _ : state) {
        glEnable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        glReadPixels(r.x, r.y, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}

void BM_PixelTest_Quick(benchmark::State& s) { pixelTest(s, Way::Quick); }
void BM_PixelTest_Literal(benchmark::State& s) { pixelTest(s, Way::Literal); }
void BM_PixelTest_Reused(benchmark::State& s) { pixelTest(s, Way::Reused); }

// 0: the whole window.
void sizes(benchmark::internal::Benchmark* b) {
    for (int side : {50, 200, 600, 0}) b->Arg(side);
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_PixelTest_Quick)->Apply(sizes);
BENCHMARK(BM_PixelTest_Literal)->Apply(sizes);
BENCHMARK(BM_PixelTest_Floor)->Apply(sizes);
BENCHMARK(BM_PixelTest_Reused)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The usual output, then the quick, literal and floor times of each size
// side by side.
class PixelTable : public SideBySideReporter {
    void printTable() override {
        // Times by the common rectangle's size (the first argument), then by the way.
        std::map<std::string, std::map<std::string, double>> times;
        for (const auto& [name, run] : runs()) {
            const size_t slash = name.find('/');
            times[name.substr(slash + 1, name.find('/', slash + 1) - slash - 1)][name.substr(0, slash)] =
                run.GetAdjustedRealTime();
        }
        std::printf("\none pixel test at %dx%d, %s\n", kW, kH, rasteriserThreads().c_str());
        std::printf("%-14s %12s %12s %8s %12s %14s\n", "common rect", "quick us", "literal us", "ratio", "floor us",
                    "literal/floor");
        for (const char* size : {"50", "200", "600", "0"}) {
            auto& t = times[size];
            const double quick = t["BM_PixelTest_Quick"], literal = t["BM_PixelTest_Literal"];
            const double floor = t["BM_PixelTest_Floor"];
            const std::string label = std::string(size) == "0" ? "window" : std::string(size) + " x " + size;
            std::printf("%-14s %12.1f %12.1f %7.1fx %12.1f %13.1fx\n", label.c_str(), quick, literal,
                        ratio(literal, quick), floor, ratio(literal, floor));
        }
        if (times["50"].count("BM_PixelTest_Reused"))
            std::printf("%-14s %12.3f\n", "reused answer", times["50"]["BM_PixelTest_Reused"]);
    }
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::PixelTable reporter;
    if (const int status = trellimar::bench::runBenchmarks(argc, argv, reporter)) return status;
    return trellimar::bench::rerunOnSmallMachines(".");
}
