// A seeded monkey plays the real game from the splash for thousands of
// events: taps on what it sees, drags, rapid taps, held touches, touches
// during fades and overlays, trips to the background, and the solution now
// and then. Every few events a dump must show the shared state in range and
// the store consistent and never losing progress; at the end the game must
// exit cleanly (the sanitizers make a leak or a bad access a non-zero exit).
// A failing seed writes the script that replays it, with the last few dumps
// beside it: while it runs, only those stay on disk, so that a long run needs
// room for a few dumps rather than for all of them. A long run quits and
// restarts the game on the same data every kEventsPerRun events, as a player
// would: a dump lists every sound and host call of its run, so without the
// restarts each dump would grow with the run and the run's time with its
// square.
//
// TRELLIMAR_MONKEY_EVENTS (default 5000) sets the events per seed;
// TRELLIMAR_MONKEY_SEEDS is a count n (seeds 1..n, default 3) or a list of
// seeds such as "7,12".
#include "tests/support/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "tests/support/game_process.h"
#include "tests/support/game_session.h"
#include "tests/support/monkey_checks.h"
#include "tests/support/monkey_replay.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

namespace fs = std::filesystem;
using eng::test::TempDir;

constexpr int kEventsBetweenDumps = 4;
constexpr int kEventsPerRun = 20000;

int eventsPerSeed() {
    const char* text = std::getenv("TRELLIMAR_MONKEY_EVENTS");
    return text && std::atoi(text) > 0 ? std::atoi(text) : 5000;
}

std::vector<int> seeds() {
    const std::string text = std::getenv("TRELLIMAR_MONKEY_SEEDS") ? std::getenv("TRELLIMAR_MONKEY_SEEDS") : "3";
    std::vector<int> list;
    std::istringstream words(text);
    for (std::string w; std::getline(words, w, ',');)
        if (std::atoi(w.c_str()) > 0) list.push_back(std::atoi(w.c_str()));
    if (list.size() == 1 && text.find(',') == std::string::npos) {
        const int count = list[0];
        list.clear();
        for (int s = 1; s <= count; ++s) list.push_back(s);
    }
    return list;
}

// Window sizes taken in turn by the seeds: the usual 4:3, a small one and a
// wide one whose factors differ per axis.
struct WindowSize {
    int width, height;
};
constexpr WindowSize kSizes[] = {{1024, 768}, {800, 600}, {1280, 720}};

// What the run reached, to show that it went deep.
struct Reach {
    std::set<std::string> layers;
    int highestUnlocked = 1;
    int victories = 0;
};

void noteReach(Reach& reach, const nlohmann::json& d, const nlohmann::json& previous) {
    for (const auto& l : d.at("layers")) reach.layers.insert(l.get<std::string>());
    for (int level = 30; level > reach.highestUnlocked; --level)
        if (d.at("store").value("UnlockLevel" + std::to_string(level), false)) reach.highestUnlocked = level;
    const auto& layers = d.at("layers");
    const auto had = previous.is_null() ? layers : previous.at("layers");
    const auto victory = [](const nlohmann::json& l) {
        return std::find(l.begin(), l.end(), "VictoryScreen") != l.end();
    };
    if (victory(layers) && !victory(had)) ++reach.victories;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) text += "\n  " + l;
    return text;
}

// Writes the replay script to NAME.txt and copies the last dumps into NAME/,
// and the data directory as the failing run found it into NAME/data, in the
// working directory (the test's own directory goes with the test); returns
// what it wrote, or why it could not.
std::string keepForReplay(const std::string& name, const ReplayScript& replay, const std::deque<std::string>& dumps,
                          const std::string& dataAtStart) {
    std::string report;
    std::ofstream script(name + ".txt", std::ios::binary | std::ios::trunc);
    script << replay.text();
    script.close();
    report += script ? "the script is in " + name + ".txt\n" : "cannot write " + name + ".txt\n";
    std::error_code error;
    fs::remove_all(name, error);
    fs::create_directories(name, error);
    for (const std::string& dump : dumps)
        if (!error) fs::copy_file(dump, fs::path(name) / fs::path(dump).filename(), error);
    if (!error) fs::copy(dataAtStart, fs::path(name) / "data", fs::copy_options::recursive, error);
    report += error ? "cannot keep the last dumps in " + name + "/: " + error.message() + "\n"
                    : "the last dumps are in " + name + "/\n";
    return report;
}

class MonkeyPlay : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyPlay, NothingBreaksWhateverThePlayerDoes) {
    const int seed = GetParam();
    const WindowSize size = kSizes[(seed - 1) % std::size(kSizes)];
    const int events = eventsPerSeed();
    TempDir dir;
    const std::string data = dir.file("data"), dataAtStart = dir.file("data-at-run-start");
    fs::create_directories(dataAtStart);
    int run = 1;
    auto session =
        std::make_unique<GameSession>(dir.file("run1"), size.width, size.height, std::vector<std::string>{}, data);
    Monkey monkey(uint32_t(seed), size.width, size.height);

    ReplayScript replay(GameSession::kKeptDumps);
    std::string failure;
    nlohmann::json d, previous;
    Reach reach;
    int dumps = 0;
    int exitCode = 0;
    try {
        for (int event = 0; event <= events && failure.empty(); ++event) {
            if (event > 0 && event % kEventsPerRun == 0 && event < events) {
                // Quit and start again on the same data; a replay starts from
                // the data as this run finds it.
                exitCode = session->finish();
                if (exitCode != 0) {
                    failure = "the game exited with " + std::to_string(exitCode) + " at the end of run " +
                              std::to_string(run);
                    break;
                }
                fs::remove_all(dataAtStart);
                fs::copy(data, dataAtStart, fs::copy_options::recursive);
                replay = ReplayScript(GameSession::kKeptDumps);
                session = std::make_unique<GameSession>(dir.file("run" + std::to_string(++run)), size.width,
                                                        size.height, std::vector<std::string>{}, data);
            }
            if (event % kEventsBetweenDumps == 0 || event == events) {
                const std::string path = session->dumpPath();
                replay.dump(fs::path(path).stem().string());
                ++dumps;
                d = readJson(path);
                std::vector<std::string> problems = stateProblems(d);
                for (const auto& p : storeProblems(d.at("store"))) problems.push_back("store: " + p);
                if (!previous.is_null())
                    for (const auto& p : progressLost(previous.at("store"), d.at("store")))
                        problems.push_back("store lost " + p);
                if (!problems.empty()) failure = "after event " + std::to_string(event) + ":" + joined(problems);
                noteReach(reach, d, previous);
                previous = d;
            }
            if (event == events || !failure.empty()) break;
            const std::string lines = monkey.nextEvent(d);
            replay.send(lines);
            session->send(lines);
        }
    } catch (const std::exception& e) {
        failure = std::string("the game stopped answering (") + e.what() + ")";
    }
    if (exitCode == 0) exitCode = session->finish();
    if (failure.empty() && exitCode != 0) failure = "the game exited with " + std::to_string(exitCode);

    std::printf("monkey seed %d at %dx%d: %d events in %d runs, %d dumps, %d frames in the last run; layers seen:",
                seed, size.width, size.height, events, run, dumps, d.is_null() ? 0 : d.at("frame").get<int>());
    for (const auto& l : reach.layers) std::printf(" %s", l.c_str());
    std::printf("; %d victories; levels unlocked up to %d\n", reach.victories, reach.highestUnlocked);

    if (!failure.empty()) {
        const std::string name = "monkey-seed-" + std::to_string(seed);
        ADD_FAILURE() << "seed " << seed << ": " << failure << " (exit code " << exitCode << ")\n"
                      << keepForReplay(name, replay, session->keptDumps(), dataAtStart) << "replay it (run " << run
                      << ") with\n  rm -rf /tmp/replay && mkdir -p /tmp/replay/out && cp -r " << name
                      << "/data /tmp/replay/data && trellimar --headless --size " << size.width << "x" << size.height
                      << " --script " << name << ".txt"
                      << " --out /tmp/replay/out --data-dir /tmp/replay/data\nthe script's last lines:\n"
                      << replay.tail(40);
        return;
    }
    // A monkey that never got into a level proved little.
    if (events >= 1000) {
        EXPECT_TRUE(reach.layers.count("MyPlayArea")) << "the monkey never reached a level";
    }
}

TEST(MonkeyReplay, KeepsEveryLineAndNamesOnlyTheLastDumps) {
    ReplayScript replay(2);
    replay.send("wait 1\n");
    replay.dump("d1");
    replay.send("tap 1 2\n");
    replay.dump("d2");
    replay.send("down 3 4\nup 3 4\n");
    replay.dump("d3");
    replay.send("background\n");
    replay.dump("d4");
    EXPECT_EQ(replay.text(),
              "wait 1\ndump earlier\ntap 1 2\ndump earlier\ndown 3 4\nup 3 4\ndump d3\nbackground\ndump d4\n");
    EXPECT_EQ(replay.tail(3), "dump d3\nbackground\ndump d4\n");
    EXPECT_EQ(replay.tail(100), replay.text());
}

// What keeps a long run's disk use flat: each dump past the last few goes.
TEST(MonkeyReplay, OnlyTheLastDumpsStayOnDisk) {
    TempDir dir;
    GameSession session(dir.path(), 320, 240);
    for (size_t i = 0; i < GameSession::kKeptDumps + 3; ++i) session.dumpPath();
    std::set<std::string> onDisk;
    for (const auto& e : fs::directory_iterator(session.outDir())) onDisk.insert(e.path().string());
    EXPECT_EQ(onDisk, std::set<std::string>(session.keptDumps().begin(), session.keptDumps().end()));
    ASSERT_EQ(session.keptDumps().size(), GameSession::kKeptDumps);
    EXPECT_EQ(fs::path(session.keptDumps().back()).filename(),
              std::string("d") + std::to_string(GameSession::kKeptDumps + 3) + ".json");
    EXPECT_EQ(session.finish(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyPlay, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<int>& p) { return "seed" + std::to_string(p.param); });

}  // namespace
}  // namespace trellimar::test
