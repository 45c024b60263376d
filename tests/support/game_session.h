// A live headless game driven line by line through its standard input, as a
// tool would: send commands, ask for a dump, read it, decide, send more.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace trellimar::test {

class GameSession {
public:
    // Starts the program headless at the size with fresh out and data
    // directories under workDir (the data directory may be given to share
    // progress between sessions).
    GameSession(const std::string& workDir, int width, int height, const std::vector<std::string>& extraArgs = {},
                const std::string& dataDir = "");
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    void send(const std::string& lines);
    void wait(double seconds);
    // Dumps and returns the parsed dump, or only the dump file's path once
    // the game has written it. Only the last kKeptDumps dump files stay on
    // disk (a dump is a few hundred kB and long tests dump thousands of
    // times); keptDumps() lists them, oldest first.
    nlohmann::json dump();
    std::string dumpPath();
    const std::deque<std::string>& keptDumps() const { return keptDumps_; }
    static constexpr size_t kKeptDumps = 4;
    // Takes a screenshot and returns its path.
    std::string screenshot(const std::string& name);
    // Closes the input and waits for the exit code.
    int finish();
    const std::string& outDir() const { return outDir_; }
    // The game's process id (to read its memory or kill it).
    pid_t pid() const { return pid_; }
    const std::string& dataDir() const { return dataDir_; }

private:
    std::string readLine();

    pid_t pid_ = -1;
    std::FILE* toGame_ = nullptr;
    std::FILE* fromGame_ = nullptr;
    std::string outDir_, dataDir_;
    int dumps_ = 0;
    std::deque<std::string> keptDumps_;
    int exitCode_ = -1;
};

}  // namespace trellimar::test
