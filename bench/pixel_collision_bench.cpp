// One pixel-perfect test by the size of the two sprites' common rectangle,
// the fast way (clear only what is read) beside the literal way (clear the
// whole window-sized target every test), at 2048 x 1536.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_gl.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "services/pixel_collision.h"
#include "services/pixel_collision_mode.h"

namespace trellimar::bench {
namespace {

constexpr int kW = 2048, kH = 1536;

eng::RefPtr<eng::Sprite> square(int side) {
    std::vector<uint8_t> rgba(size_t(side) * side * 4, 255);
    auto texture = eng::Texture2D::createFromRGBA(rgba.data(), side, side);
    return eng::Sprite::createWithTexture(texture);
}

// Two squares overlapping in an overlap x overlap rectangle, their only
// shared pixels in its top-right corner so the scan runs to the end.
void pixelTest(benchmark::State& state, bool literal) {
    ensureHeadlessWindow(kW, kH);
    setLiteralPixelTests(literal);
    const int overlap = int(state.range(0));
    const int side = std::min(overlap * 2, kW);
    auto a = square(side), b = square(side);
    a->setPosition(side / 2.0f, side / 2.0f);
    b->setPosition(side / 2.0f + float(side - overlap), side / 2.0f + float(side - overlap));
    PixelCollision* service = PixelCollision::getInstance();
    for (auto _ : state) benchmark::DoNotOptimize(service->collidesWithSprite(a, b, true));
    state.SetLabel(literal ? "literal" : "fast");
}

void BM_PixelTest_Fast(benchmark::State& s) { pixelTest(s, false); }
void BM_PixelTest_Literal(benchmark::State& s) { pixelTest(s, true); }

BENCHMARK(BM_PixelTest_Fast)->Arg(50)->Arg(200)->Arg(600)->Arg(1536)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PixelTest_Literal)->Arg(50)->Arg(200)->Arg(600)->Arg(1536)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace trellimar::bench

BENCHMARK_MAIN();
