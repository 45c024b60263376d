// The real program, spawned headless: cold start to the first drawn frame
// (from the spawn until the dump written after one drawn frame is
// announced), with the quick and the literal pixel tests; and the resident
// memory after playing all 30 levels from the splash through the menus,
// every level solved with the solver's placements. After the usual output
// a table.
#include <benchmark/benchmark.h>

#include "bench/support/bench_main.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/support/play_harness.h"
#include "play/board_geometry.h"
#include "play/content/piece_shapes.h"

namespace trellimar::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The game program sits next to this one's folder in the build tree.
std::string gameProgram() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "trellimar";
}

// One headless run of the game fed line by line through its standard input.
class Game {
public:
    Game(int width, int height, bool literal, bool drawEveryFrame) {
        dir_ = std::filesystem::temp_directory_path() / ("trellimar-bench-" + std::to_string(getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ + "/out");
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) fail("pipe failed");
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        std::vector<std::string> args = {gameProgram(), "--headless", "--script", "-", "--size", size,
                                         "--out", dir_ + "/out", "--data-dir", dir_ + "/data"};
        if (literal) args.push_back("--literal-pixel-tests");
        if (drawEveryFrame) args.push_back("--draw-every-frame");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toGame_ = fdopen(in[1], "w");
        fromGame_ = fdopen(out[0], "r");
    }
    ~Game() {
        if (toGame_) std::fclose(toGame_);
        int status = 0;
        waitpid(pid_, &status, 0);
        if (fromGame_) std::fclose(fromGame_);
        std::filesystem::remove_all(dir_);
    }
    void send(const std::string& lines) {
        std::fputs(lines.c_str(), toGame_);
        std::fflush(toGame_);
    }
    // Dumps and waits until the game announces the file.
    std::string dumpPath() {
        send("dump d" + std::to_string(++dumps_) + "\n");
        char line[4096];
        if (!std::fgets(line, sizeof line, fromGame_)) fail("the game stopped answering");
        std::string path = line;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        return path;
    }
    nlohmann::json dump() {
        std::ifstream in(dumpPath());
        return nlohmann::json::parse(in);
    }
    // Resident set of the game now and at its peak, in MB.
    std::pair<double, double> memory() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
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
    std::map<std::string, double> residentBreakdown() const {
        std::map<std::string, double> parts = {{"llvm", 0}, {"driver", 0}, {"libs", 0}, {"heap", 0}, {"anon", 0}};
        std::ifstream smaps("/proc/" + std::to_string(pid_) + "/smaps");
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

private:
    pid_t pid_ = -1;
    std::FILE* toGame_ = nullptr;
    std::FILE* fromGame_ = nullptr;
    std::string dir_;
    int dumps_ = 0;
};

void coldStart(benchmark::State& state, bool literal) {
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(2048, 1536, literal, true);
        game.send("wait 0.016\n");
        game.dumpPath();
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

// Where to touch tray piece n as the dump shows it: its first drawn cell.
eng::Vec2 trayTouchPoint(const nlohmann::json& d, int piece) {
    const auto& tray = d.at("play").at("pieces").at(size_t(piece - 1)).at("tray");
    const float x = tray.at("x"), y = tray.at("y"), scale = tray.at("scaleX");
    const PieceShape& s = pieceShape(piece);
    for (int r = 0; r < s.height; ++r)
        for (int c = 0; c < s.width; ++c)
            if (s.filled(r, c))
                return {x + (float(s.cellImageX(c)) + kCellDesignPx / 2.0f - float(s.imageWidth()) / 2.0f) * scale,
                        y - (float(s.cellImageY(r)) + kCellDesignPx / 2.0f - float(s.imageHeight()) / 2.0f) * scale};
    return {x, y};
}

void allLevelsMemory(benchmark::State& state) {
    const int kW = int(state.range(0)), kH = int(state.range(1));
    const float fx = float(kW) / 2048, fy = float(kH) / 1536;
    for (auto _ : state) {
        const auto start = Clock::now();
        Game game(kW, kH, false, false);
        // Splash, main menu's play button, the level select's first level.
        game.send("wait 4.1\n" + line("tap", {1000 * fx, 1160 * float(kH) / 2732}) + "wait 4.6\n" +
                  line("tap", {185 * float(kW) / 1024, 594 * float(kH) / 768}) + "wait 1.6\n");
        int solved = 0;
        for (int level = 1; level <= 30; ++level) {
            game.send("wait 2.5\n");
            for (const Placement& p : solutionOf(level)) {
                const eng::Vec2 from = trayTouchPoint(game.dump(), p.piece);
                const PieceShape& s = pieceShape(p.piece);
                const eng::Vec2 cell = play::BoardGeometry::forWindow(float(kW), float(kH), fy)
                                           .cellCentre(p.row + s.anchorCellRow(), p.column + s.anchorCellCol());
                const eng::Vec2 to(cell.x + s.snapOffset.x * fy, cell.y + s.snapOffset.y * fy);
                game.send(line("drag", {from.x, from.y, to.x, to.y, 0.3f}) + "wait 1.2\n");
            }
            game.send("wait 2.0\n");
            const nlohmann::json d = game.dump();
            if (d.at("state").at("CountMoves") == int(solutionOf(level).size())) ++solved;
            if (level == 1) state.counters["level1_MB"] = game.memory().first;
            if (level < 30) game.send(line("tap", {1024 * fx, 386 * fy}) + "wait 1.1\n");
        }
        game.dumpPath();
        const auto [rss, peak] = game.memory();
        for (const auto& [part, mb] : game.residentBreakdown()) state.counters[part + "_MB"] = mb;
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
BENCHMARK(BM_AllLevelsMemory)->Args({2048, 1536})->Args({1024, 768})->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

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
            const std::string label = "resident after all 30 levels at " + shown + ", MB";
            const auto& c = memory->second.counters;
            std::printf("%-52s %10.1f\n%-52s %10.1f\n", label.c_str(), double(c.at("rss_MB")),
                        "  its peak over them, MB", double(c.at("peak_MB")));
            std::printf("  in libLLVM %.1f, GL driver %.1f, other libraries %.1f, heap %.1f, anonymous %.1f\n",
                        double(c.at("llvm_MB")), double(c.at("driver_MB")), double(c.at("libs_MB")),
                        double(c.at("heap_MB")), double(c.at("anon_MB")));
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
