// tests/data/solutions.txt: one solution per level, which the whole-game
// tests, the benchmarks, the previews and (through content.json) the shell
// tools all play. Everything reads it through this one parser, so a file that
// one reader would accept is accepted by all:
//   "<level>: <piece>@<row>,<col> <piece>@<row>,<col> ..."
// one line per level from 1 to the last in order, placements in tray order;
// a line starting with '#' is a comment, blank lines are skipped.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/solver/exact_cover.h"

namespace trellimar::solver {

// A malformed solutions text; the message is "<source>:<line>: <reason>".
class SolutionsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string formatSolutions(const std::vector<Solution>& solutionPerLevel);
// Entry i is level i + 1; there is one for each of the kLevelCount levels.
// `source` names the text in error messages. Throws SolutionsError.
std::vector<Solution> parseSolutions(std::string_view text, const std::string& source);
// The same for a file; a file that cannot be read is an error too.
std::vector<Solution> readSolutionsFile(const std::string& path);
// tests/data/solutions.txt of this source tree.
std::vector<Solution> readCommittedSolutions();

}  // namespace trellimar::solver
