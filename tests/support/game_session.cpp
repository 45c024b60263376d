// Pipes to and from a child trellimar process.
#include "tests/support/game_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tests/support/game_process.h"

namespace trellimar::test {

GameSession::GameSession(const std::string& workDir, int width, int height, const std::vector<std::string>& extraArgs,
                         const std::string& dataDir)
    : outDir_(workDir + "/out"), dataDir_(dataDir.empty() ? workDir + "/data" : dataDir) {
    std::filesystem::create_directories(outDir_);
    std::filesystem::create_directories(dataDir_);
    std::vector<std::string> args{gameProgram(), "--headless", "--script",
                                  "-",           "--size",     std::to_string(width) + "x" + std::to_string(height),
                                  "--out",       outDir_,      "--data-dir",
                                  dataDir_};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    // A game that died must fail the test, not kill it with SIGPIPE on the
    // next line sent.
    signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    // Close-on-exec: games started side by side must not inherit each
    // other's pipes, or none of them would ever see the end of its input.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 don't inherit close-on-exec, so descriptors 0 and 1 survive
        // execv. Standard error isn't redirected and goes where the test's own goes.
        dup2(in[0], 0);
        dup2(out[1], 1);
        close(in[0]);
        close(in[1]);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time; finish() then
        // returns 127.
        _exit(127);
    }
    close(in[0]);
    // While the parent held this write end open, readLine() would never see end of file after the
    // game died, and would hang instead of throwing.
    close(out[1]);
    toGame_ = fdopen(in[1], "w");
    fromGame_ = fdopen(out[0], "r");
}

GameSession::~GameSession() {
    if (pid_ > 0 && exitCode_ < 0) {
        // Closing the input comes before waitpid, since a game still waiting for its next line
        // would never end.
        if (toGame_) std::fclose(toGame_);
        toGame_ = nullptr;
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (toGame_) std::fclose(toGame_);
    if (fromGame_) std::fclose(fromGame_);
}

void GameSession::send(const std::string& lines) {
    std::fputs(lines.c_str(), toGame_);
    if (!lines.empty() && lines.back() != '\n') std::fputc('\n', toGame_);
    // A stream on a pipe is fully buffered: without the flush the command could stay here while
    // readLine() waits for its answer.
    std::fflush(toGame_);
}

void GameSession::wait(double seconds) { send("wait " + std::to_string(seconds)); }

// Blocks until the game ends a line or closes its output. An empty line counts as no answer, just
// like end of file.
std::string GameSession::readLine() {
    std::string line;
    for (int c; (c = std::fgetc(fromGame_)) != EOF && c != '\n';) line += char(c);
    if (line.empty()) throw std::runtime_error("the game stopped answering");
    return line;
}

nlohmann::json GameSession::dump() { return readJson(dumpPath()); }

std::string GameSession::dumpPath() {
    // Names run d1, d2 and so on, so no dump overwrites an earlier one. The game answers with one
    // line, the path, which must be read before another command's answer is expected.
    send("dump d" + std::to_string(++dumps_));
    keptDumps_.push_back(readLine());
    // The fifth dump deletes the file of the first, so a returned path stays good for three
    // further dumps.
    if (keptDumps_.size() > kKeptDumps) {
        std::filesystem::remove(keptDumps_.front());
        keptDumps_.pop_front();
    }
    return keptDumps_.back();
}

std::string GameSession::screenshot(const std::string& name) {
    send("screenshot " + name);
    return readLine();
}

int GameSession::finish() {
    if (toGame_) std::fclose(toGame_);
    // Cleared so that the destructor doesn't close the stream again.
    toGame_ = nullptr;
    int status = 0;
    waitpid(pid_, &status, 0);
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return exitCode_;
}

}  // namespace trellimar::test
