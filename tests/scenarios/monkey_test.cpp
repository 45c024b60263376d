// A seeded monkey plays the real game from the splash for thousands of
// events: taps on what it sees, drags, rapid taps, held touches, touches
// during fades and overlays, trips to the background, and the solution now
// and then. Every few events a dump must show the shared state in range and
// the store consistent and never losing progress; at the end the game must
// exit cleanly (the sanitizers make a leak or a bad access a non-zero exit).
// A failing seed prints the script that replays it.
//
// TRELLIMAR_MONKEY_EVENTS (default 5000) sets the events per seed;
// TRELLIMAR_MONKEY_SEEDS is a count n (seeds 1..n, default 3) or a list of
// seeds such as "7,12".
#include "tests/support/monkey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/support/game_session.h"
#include "tests/support/monkey_checks.h"
#include "tests/support/temp_dir.h"

namespace trellimar::test {
namespace {

using eng::test::TempDir;

constexpr int kEventsBetweenDumps = 4;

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

class MonkeyPlay : public ::testing::TestWithParam<int> {};

TEST_P(MonkeyPlay, NothingBreaksWhateverThePlayerDoes) {
    const int seed = GetParam();
    const WindowSize size = kSizes[(seed - 1) % std::size(kSizes)];
    const int events = eventsPerSeed();
    TempDir dir;
    GameSession session(dir.path(), size.width, size.height);
    Monkey monkey(uint32_t(seed), size.width, size.height);

    std::string script;
    std::string failure;
    nlohmann::json d, previous;
    Reach reach;
    int dumps = 0;
    try {
        for (int event = 0; event <= events && failure.empty(); ++event) {
            if (event % kEventsBetweenDumps == 0 || event == events) {
                script += "dump d" + std::to_string(++dumps) + "\n";
                d = session.dump();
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
            script += lines;
            session.send(lines);
        }
    } catch (const std::exception& e) {
        failure = std::string("the game stopped answering (") + e.what() + ")";
    }
    const int exitCode = session.finish();
    if (failure.empty() && exitCode != 0) failure = "the game exited with " + std::to_string(exitCode);

    std::printf("monkey seed %d at %dx%d: %d events, %d dumps, %d frames; layers seen:", seed, size.width, size.height,
                events, dumps, d.is_null() ? 0 : d.at("frame").get<int>());
    for (const auto& l : reach.layers) std::printf(" %s", l.c_str());
    std::printf("; %d victories; levels unlocked up to %d\n", reach.victories, reach.highestUnlocked);

    if (!failure.empty()) {
        const std::string file = "monkey-seed-" + std::to_string(seed) + ".txt";
        std::ofstream(file) << script;
        ADD_FAILURE() << "seed " << seed << ": " << failure << " (exit code " << exitCode << ")\n"
                      << "replay it with\n  mkdir -p /tmp/replay/out && trellimar --headless --size " << size.width
                      << "x" << size.height << " --script " << file
                      << " --out /tmp/replay/out --data-dir /tmp/replay/data\nthe script:\n"
                      << script;
        return;
    }
    // A monkey that never got into a level proved little.
    if (events >= 1000) {
        EXPECT_TRUE(reach.layers.count("MyPlayArea")) << "the monkey never reached a level";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyPlay, ::testing::ValuesIn(seeds()),
                         [](const ::testing::TestParamInfo<int>& p) { return "seed" + std::to_string(p.param); });

}  // namespace
}  // namespace trellimar::test
