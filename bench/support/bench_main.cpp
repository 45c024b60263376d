// Shared main steps of the benchmark programs.
#include "bench/support/bench_main.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

namespace trellimar::bench {

int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

int rerunOnTwoThreads(const std::string& filter, const std::string& prefix) {
    if (std::getenv("LP_NUM_THREADS")) return 0;
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string command = "LP_NUM_THREADS=2 " + prefix + self + " --benchmark_filter=" + filter;
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

}  // namespace trellimar::bench
