// The main of every benchmark program: run the benchmarks through the
// program's own table reporter, and optionally once more on two rasteriser
// threads, as a small machine or CI runs them.
#pragma once

#include <string>

namespace benchmark {
class BenchmarkReporter;
}

namespace trellimar::bench {

// Runs every benchmark selected by the arguments; returns main's status.
int runBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter);
// Runs this program again with LP_NUM_THREADS=2 (and the prefix, such as
// "taskset -c 0,1 ") for the benchmarks the filter selects, unless this run
// already has its thread count set. Returns main's status.
int rerunOnTwoThreads(const std::string& filter, const std::string& prefix = "");
// Runs this program again for the benchmarks the filter selects, as small
// machines run them: on two cores (taskset -c 0,1; the rasteriser starts a
// thread a core it may use) and then with one rasteriser thread
// (LP_NUM_THREADS=1). Not from inside such a rerun. Returns main's status.
int rerunOnSmallMachines(const std::string& filter);
// How the rasteriser runs here, for a table's title: the cores this process
// may use and LP_NUM_THREADS.
std::string rasteriserThreads();

}  // namespace trellimar::bench
