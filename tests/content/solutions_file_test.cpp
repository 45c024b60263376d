// The solutions file's one parser: what the solver writes reads back, and
// every slip in a hand edit stops the reader at its line instead of quietly
// playing a different solution.
#include "tools/solver/solutions_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/solver/exact_cover.h"

namespace trellimar {
namespace {

// Element n - 1 holds the solution of level n, the order in which the solutions file lists them.
// If a level yields no solution, at(0) throws and the calling test fails there, so no shorter list
// gets through.
std::vector<solver::Solution> firstSolutions() {
    std::vector<solver::Solution> first;
    for (int n = 1; n <= kLevelCount; ++n) first.push_back(solver::solveLevel(levelLayout(n), 1).at(0));
    return first;
}

// Splits at each newline and drops it. A newline at the very end starts no extra line, but an
// empty line in the middle is kept: "a\n\nb\n" gives "a", "" and "b". A carriage return stays part
// of its line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        // Without a further newline, find returns npos, which min cuts to the text's size; start
        // then passes the end and the loop stops.
        const size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Undoes linesOf, giving every line a newline, the last one included.
std::string textOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The reader's complaint, or "accepted".
template <typename Read>
std::string errorOf(Read read) {
    // Only SolutionsError is turned into text. Another exception type passes through and fails the
    // test.
    try {
        read();
        return "accepted";
    } catch (const solver::SolutionsError& e) {
        return e.what();
    }
}

TEST(SolutionsFile, WhatTheSolverWritesReadsBackAroundBlankAndCommentLines) {
    const std::vector<solver::Solution> first = firstSolutions();
    std::vector<std::string> lines = linesOf(solver::formatSolutions(first));
    // The four lines go in before the sixth line. The parsed result must still equal the solver's
    // list, so they may neither count as a level nor end the reading.
    lines.insert(lines.begin() + 5, {"", " \t", "# a note between levels", "  # an indented note"});
    EXPECT_EQ(solver::parseSolutions(textOf(lines), "test"), first);
}

TEST(SolutionsFile, EachSlipIsAnErrorNamingItsLine) {
    struct Case {
        const char* what;
        int level;         // whose line is replaced; one past the last appends a line
        const char* line;  // the new line, or nullptr to drop it
        const char* error;
    };
    // Level 2's tray is 1 9 10 14.
    const Case cases[] = {
        {"a word that is not a placement", 2, "2: 1@2,3 9@5,3 x 14@3,4", "expected <piece>@<row>,<col>, not 'x'"},
        {"a placement without its column", 2, "2: 1@2 9@5,3 10@2,4 14@3,4", "expected <piece>@<row>,<col>, not '1@2'"},
        {"a placement with a number too many", 2, "2: 1@2,3,4 9@5,3 10@2,4 14@3,4",
         "expected <piece>@<row>,<col>, not '1@2,3,4'"},
        {"a signed number", 2, "2: 1@2,3 9@5,3 10@+2,4 14@3,4", "expected <piece>@<row>,<col>, not '10@+2,4'"},
        {"a line ending in a carriage return", 2, "2: 1@2,3 9@5,3 10@2,4 14@3,4\r",
         "expected <piece>@<row>,<col>, not '14@3,4\r'"},
        {"a cell off the board", 2, "2: 1@2,9 9@5,3 10@2,4 14@3,4", "'1@2,9' is off the board"},
        {"pieces out of tray order", 2, "2: 9@5,3 1@2,3 10@2,4 14@3,4",
         "level 2 places 9 1 10 14; its tray is 1 9 10 14"},
        {"a piece left out", 2, "2: 1@2,3 9@5,3 10@2,4", "level 2 places 1 9 10; its tray is 1 9 10 14"},
        {"a level without placements", 2, "2:", "level 2 has no placements"},
        {"a level number without its colon", 2, "2 1@2,3 9@5,3 10@2,4 14@3,4", "expected '2:', not '2'"},
        {"a level out of order", 2, "3: 1@2,3 9@5,3 10@2,4 14@3,4", "expected '2:', not '3:'"},
        {"the last level missing", kLevelCount, nullptr, "expected '30:', found the end"},
        {"a level after the last", kLevelCount + 1, "31: 1@2,3", "there are only 30 levels"},
    };
    const std::vector<std::string> valid = linesOf(solver::formatSolutions(firstSolutions()));
    for (const Case& c : cases) {
        // Each case edits its own copy of the valid lines, so one slip never carries over into the
        // next case.
        std::vector<std::string> lines = valid;
        // The colon and space belong to the search text: "2: " must not match the line of level
        // 20. The rfind from position 0 below tests only the start of a line.
        const std::string head = std::to_string(c.level) + ": ";
        size_t at = 0;
        while (at < lines.size() && lines[at].rfind(head, 0) != 0) ++at;
        // Level 31 has no line to replace, so an empty one is appended and then overwritten.
        if (at == lines.size()) lines.emplace_back();
        if (c.line)
            lines[at] = c.line;
        else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        const std::string text = textOf(lines);
        // at counts from 0 and the message counts lines from 1. With the last level's line erased,
        // at + 1 is the line just past the end, where the reader notices the loss.
        EXPECT_EQ(errorOf([&] { solver::parseSolutions(text, "test"); }),
                  "test:" + std::to_string(at + 1) + ": " + c.error)
            << c.what;
    }
}

TEST(SolutionsFile, AFileThatCannotBeReadIsAnErrorNamingIt) {
    EXPECT_EQ(errorOf([] { solver::readSolutionsFile("/nonexistent/solutions.txt"); }),
              "/nonexistent/solutions.txt: cannot be read");
}

}  // namespace
}  // namespace trellimar
