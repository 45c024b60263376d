// Spawning the program with its output captured in files.
#include "tests/support/game_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/file_bytes.h"

extern char** environ;

namespace trellimar::test {

std::string gameProgram() { return std::string(TRELLIMAR_BINARY_DIR) + "/trellimar"; }

ProcessResult runProgram(const std::vector<std::string>& args, const std::string& input,
                         const std::vector<std::string>& extraEnv) {
    namespace fs = std::filesystem;
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array. Each run
    // gets its own directory, so runs side by side don't mix their files.
    char tmpl[] = "/tmp/trellimar-proc-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    const std::string inPath = dir + "/in", outPath = dir + "/out", errPath = dir + "/err";
    // The temporary stream closes at the end of this statement, so the whole input is on disk
    // before the child opens it.
    std::ofstream(inPath, std::ios::binary) << input;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    // Output goes to files rather than pipes: the parent reads nothing until the child has ended,
    // and a full pipe would block both for good.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);

    std::vector<std::string> argStore{gameProgram()};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into argStore's strings, so the store must be complete first; growing it
    // afterwards would leave them dangling. envp below depends on envStore in the same way.
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore;
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    envStore.insert(envStore.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        throw std::runtime_error("cannot start " + gameProgram());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);

    ProcessResult r;
    // An exit with code 3 gives 3; a death by signal 11 gives -11, so a crash can't pass for an
    // ordinary exit code.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = fileBytes(outPath);
    r.err = fileBytes(errPath);
    fs::remove_all(dir);
    return r;
}

ProcessResult runScript(const std::string& workDir, const std::string& script, int width, int height,
                        const std::vector<std::string>& extraArgs) {
    namespace fs = std::filesystem;
    // Directories that already exist are kept with their contents, so a second run under the same
    // workDir finds the data of the first.
    fs::create_directories(workDir + "/out");
    fs::create_directories(workDir + "/data");
    std::vector<std::string> args{"--headless",
                                  "--script",
                                  "-",
                                  "--size",
                                  std::to_string(width) + "x" + std::to_string(height),
                                  "--out",
                                  workDir + "/out",
                                  "--data-dir",
                                  workDir + "/data"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runProgram(args, script);
}

nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("no file " + path);
    return nlohmann::json::parse(in);
}

}  // namespace trellimar::test
