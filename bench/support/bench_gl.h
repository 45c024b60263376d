// A headless GL window of a given size for benchmarks, with the engine's
// renderer pointed at it and the staged assets as the asset root.
#pragma once

namespace trellimar::bench {

void ensureHeadlessWindow(int width, int height);

}  // namespace trellimar::bench
