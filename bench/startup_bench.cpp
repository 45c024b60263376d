// The real program, spawned headless: cold start to the first drawn frame
// (from the spawn until the dump written after one drawn frame is
// announced), with the quick and the literal pixel tests; and the peak
// resident memory (VmHWM) over playing all 30 levels from the splash through
// the menus, every level solved with the solver's placements, with the
// resident memory at the end beside it. After the usual output
// a table.
#include <benchmark/benchmark.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/play_harness.h"
#include "game/state/screen_metrics.h"
#include "tests/support/game_session.h"
#include "tests/support/play_geometry.h"
#include "tests/support/temp_dir.h"

namespace trellimar::bench {
namespace {

using Clock = std::chrono::steady_clock;

// One headless run of the game fed line by line through its standard input,
// in a directory of its own.
struct Game {
    Game(int width, int height, const std::vector<std::string>& args) : session(dir.path(), width, height, args) {}
    eng::test::TempDir dir;
    test::GameSession session;
};

// Resident set of a process now and at its peak, in MB.
std::pair<double, double> memoryOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    double rss = 0, peak = 0;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) rss = std::atof(line.c_str() + 6) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) peak = std::atof(line.c_str() + 6) / 1024;
    }
    return {rss, peak};
}

// The resident set now by where it lies, in MB: libLLVM, the GL driver,
// the other libraries and the program, the heap, and anonymous mappings
// (textures, framebuffers, large blocks, thread stacks and arenas).
std::map<std::string, double> residentBreakdown(pid_t pid) {
    std::map<std::string, double> parts = {{"llvm", 0}, {"driver", 0}, {"libs", 0}, {"heap", 0}, {"anon", 0}};
    std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
    std::string part = "anon";
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind("Rss:", 0) == 0) {
            parts[part] += std::atof(line.c_str() + 4) / 1024;
        } else if (!line.empty() && std::isxdigit(static_cast<unsigned char>(line[0])) &&
                   line.find(':') > line.find(' ')) {
            // A mapping's header: range, permissions, offset, device, inode, path.
            const size_t slash = line.find('/');
            const std::string path = slash == std::string::npos ? "" : line.substr(slash);
            if (path.find("libLLVM") != std::string::npos)
                part = "llvm";
            else if (path.find("_dri.so") != std::string::npos || path.find("libgallium") != std::string::npos)
                part = "driver";
            else if (!path.empty())
                part = "libs";
            else
                part = line.find("[heap]") != std::string::npos ? "heap" : "anon";
        }
    }
    return parts;
}

void coldStart(benchmark::State& state, bool literal) {
    std::vector<std::string> args = {"--draw-every-frame"};
    if (literal) args.push_back("--literal-pixel-tests");
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(2048, 1536, args);
        game.session.send("wait 0.016\n");
        game.session.dumpPath();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

std::string line(const char* verb, std::initializer_list<float> values) {
    std::string text = verb;
    char number[32];
    for (float v : values) {
        std::snprintf(number, sizeof number, " %.2f", v);
        text += number;
    }
    return text + "\n";
}

void allLevelsMemory(benchmark::State& state) {
    const int kW = int(state.range(0)), kH = int(state.range(1));
    const ScreenMetrics metrics = ScreenMetrics::forWindow({float(kW), float(kH)});
    const float fx = metrics.factorX, fy = metrics.factorY;
    const test::PlayGeometry geometry{float(kW), float(kH)};
    for (auto _ : state) {
        const auto start = Clock::now();
        Game whole(kW, kH, {});
        test::GameSession& game = whole.session;
        // Splash, main menu's play button, the level select's first level.
        game.send("wait 4.1\n" + line("tap", {1000 * fx, 1160 * metrics.menuFactorY}) + "wait 4.6\n" +
                  line("tap", {185 * metrics.bgFactorX, 594 * metrics.bgFactorY}) + "wait 1.6\n");
        int solved = 0;
        for (int level = 1; level <= 30; ++level) {
            game.send("wait 2.5\n");
            for (const Placement& p : solutionOf(level))
                game.send(geometry.dragFromTray(game.dump(), p) + "wait 1.2\n");
            game.send("wait 2.0\n");
            const nlohmann::json d = game.dump();
            if (d.at("state").at("CountMoves") == int(solutionOf(level).size())) ++solved;
            if (level == 1) state.counters["level1_MB"] = memoryOf(game.pid()).first;
            if (level < 30) game.send(line("tap", {1024 * fx, 386 * fy}) + "wait 1.1\n");
        }
        game.dumpPath();
        const auto [rss, peak] = memoryOf(game.pid());
        for (const auto& [part, mb] : residentBreakdown(game.pid())) state.counters[part + "_MB"] = mb;
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        state.counters["rss_MB"] = rss;
        state.counters["peak_MB"] = peak;
        state.counters["solved"] = solved;
        if (solved != 30) state.SkipWithError("not every level was solved");
    }
}

void BM_ColdStart_Quick(benchmark::State& s) { coldStart(s, false); }
void BM_ColdStart_Literal(benchmark::State& s) { coldStart(s, true); }
void BM_AllLevelsMemory(benchmark::State& s) { allLevelsMemory(s); }

BENCHMARK(BM_ColdStart_Quick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ColdStart_Literal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
// The headless default and the desktop's default window.
BENCHMARK(BM_AllLevelsMemory)
    ->Args({2048, 1536})
    ->Args({1024, 768})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

class Table : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                results_[run.benchmark_name().substr(0, run.benchmark_name().find("/iter"))] = run;
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nthe real program, headless\n");
        std::printf("%-52s %10s %12s\n", "", "quick", "literal");
        std::printf("%-52s %10.1f %12.1f\n", "cold start to the first drawn frame at 2048x1536, ms",
                    time("BM_ColdStart_Quick"), time("BM_ColdStart_Literal"));
        for (const char* size : {"2048/1536", "1024/768"}) {
            const auto memory = results_.find(std::string("BM_AllLevelsMemory/") + size);
            if (memory == results_.end()) continue;
            std::string shown = size;
            shown[shown.find('/')] = 'x';
            // The peak is what a small device must have free; the end value
            // alone hides every scene change's passing high.
            const std::string label = "peak resident (VmHWM), all 30 levels at " + shown + ", MB";
            const auto& c = memory->second.counters;
            std::printf("%-52s %10.1f\n%-52s %10.1f\n", label.c_str(), double(c.at("peak_MB")),
                        "  resident at the end (VmRSS), MB", double(c.at("rss_MB")));
            std::printf(
                "  at the end in libLLVM %.1f, GL driver %.1f, other libraries %.1f, heap %.1f, anonymous %.1f\n",
                double(c.at("llvm_MB")), double(c.at("driver_MB")), double(c.at("libs_MB")), double(c.at("heap_MB")),
                double(c.at("anon_MB")));
        }
        std::fflush(stdout);
    }

private:
    double time(const std::string& name) const {
        const auto r = results_.find(name);
        return r == results_.end() ? 0 : r->second.GetAdjustedRealTime();
    }
    std::map<std::string, Run> results_;
};

}  // namespace
}  // namespace trellimar::bench

int main(int argc, char** argv) {
    trellimar::bench::Table reporter;
    return trellimar::bench::runBenchmarks(argc, argv, reporter);
}
