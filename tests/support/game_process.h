// Runs the real trellimar program (headless) for scenario tests and reads
// back what it wrote: exit code, standard output and error, dumps.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace trellimar::test {

struct ProcessResult {
    int exitCode = -1;  // -signal when killed by a signal
    std::string out;
    std::string err;
};

// Path of the built program.
std::string gameProgram();

// Runs the program with the arguments; feeds `input` on standard input.
ProcessResult runProgram(const std::vector<std::string>& args, const std::string& input = "",
                         const std::vector<std::string>& extraEnv = {});

// Runs a headless script at the given size with fresh out and data
// directories under workDir; returns the result.
ProcessResult runScript(const std::string& workDir, const std::string& script, int width = 1024, int height = 768,
                        const std::vector<std::string>& extraArgs = {});

nlohmann::json readJson(const std::string& path);

}  // namespace trellimar::test
