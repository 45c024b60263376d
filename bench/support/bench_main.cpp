// Shared main steps of the benchmark programs.
#include "bench/support/bench_main.h"

#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace trellimar::bench {

// Initialize takes the flags it knows out of argc and argv, so it must run before the check for
// leftovers, which ends the program with status 1.
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// LP_NUM_THREADS is both the setting and the guard: the child finds it set and returns 0 here, so
// reruns do not nest.
int rerunOnTwoThreads(const std::string& filter, const std::string& prefix) {
    if (std::getenv("LP_NUM_THREADS")) return 0;
    // The pid is written out because /proc/self would name the shell or the prefix program that
    // opens the path, not this one.
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
    const std::string command = "LP_NUM_THREADS=2 " + prefix + self + " --benchmark_filter=" + filter;
    return std::system(command.c_str()) == 0 ? 0 : 1;
}

// Needs a guard variable of its own, since the taskset rerun leaves LP_NUM_THREADS unset. The
// second rerun goes ahead even if the first fails.
int rerunOnSmallMachines(const std::string& filter) {
    constexpr const char* kRerun = "TRELLIMAR_BENCH_RERUN";
    if (std::getenv(kRerun)) return 0;
    const std::string self = "/proc/" + std::to_string(getpid()) + "/exe --benchmark_filter='" + filter + "'";
    int status = 0;
    for (const char* how : {"taskset -c 0,1 ", "LP_NUM_THREADS=1 "}) {
        const std::string command = std::string(kRerun) + "=1 " + how + self;
        if (std::system(command.c_str()) != 0) status = 1;
    }
    return status;
}

std::string rasteriserThreads() {
    cpu_set_t cores;
    const int count = sched_getaffinity(0, sizeof cores, &cores) == 0 ? CPU_COUNT(&cores) : 0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    return std::to_string(count) + " cores, LP_NUM_THREADS=" + (threads ? threads : "(one a core)");
}

}  // namespace trellimar::bench
