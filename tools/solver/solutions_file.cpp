/*
 * Turns puzzle solutions into line-based text and back, stopping at the first fault when reading.
 * Input passes from readSolutionsFile to parseSolutions, which splits each line into words, turns
 * the words after the first into Placements and compares their piece order with the level's tray.
 * The count of levels accepted so far decides which number must come next, so none can be skipped,
 * repeated or reordered. formatSolutions checks nothing, so its output parses only if it was given
 * every level in tray order.
 */
#include "tools/solver/solutions_file.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "play/content/level_catalogue.h"

namespace trellimar::solver {
namespace {

// The words are views into the caller's text, so they last only as long as it does. A carriage
// return is not a separator: it stays on its word, and a level line ending in CRLF is rejected.
std::vector<std::string_view> wordsOf(std::string_view line) {
    std::vector<std::string_view> words;
    size_t start = 0;
    while ((start = line.find_first_not_of(" \t", start)) != std::string_view::npos) {
        const size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

// Digits only, as the solver writes them: from_chars alone would also take a
// minus sign, and a signed number in the file is a slip, not a placement.
std::optional<int> numberOf(std::string_view text) {
    int value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Stopping early or overflowing int rejects the text, so '12x' is no number, though '007'
    // still reads as 7.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<Placement> placementOf(std::string_view word) {
    const size_t at = word.find('@');
    if (at == std::string_view::npos) return std::nullopt;
    // Searching from the '@' onwards keeps an earlier comma from splitting the word: '3@0,4' has
    // at = 1 and comma = 3, giving piece 3, row 0, column 4.
    const size_t comma = word.find(',', at);
    if (comma == std::string_view::npos) return std::nullopt;
    const auto piece = numberOf(word.substr(0, at));
    const auto row = numberOf(word.substr(at + 1, comma - at - 1));
    const auto col = numberOf(word.substr(comma + 1));
    if (!piece || !row || !col) return std::nullopt;
    return Placement{*piece, *row, *col};
}

std::string piecesText(const std::vector<int>& pieces) {
    std::string text;
    for (int piece : pieces) {
        if (!text.empty()) text += ' ';
        text += std::to_string(piece);
    }
    return text;
}

}  // namespace

std::string formatSolutions(const std::vector<Solution>& solutionPerLevel) {
    std::ostringstream out;
    out << "# One solution per level, written by trellimar_solver --write.\n"
           "# <level>: <piece>@<row>,<col> ... in tray order; (row, col) is the board cell\n"
           "# of the piece's top-left bounding-box corner, row 0 at the top, column 0 at the left.\n";
    for (size_t i = 0; i < solutionPerLevel.size(); ++i) {
        out << i + 1 << ":";
        for (const Placement& p : solutionPerLevel[i]) out << ' ' << p.piece << '@' << p.row << ',' << p.col;
        out << '\n';
    }
    return out.str();
}

std::vector<Solution> parseSolutions(std::string_view text, const std::string& source) {
    std::vector<Solution> levels;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        throw SolutionsError(source + ":" + std::to_string(lineNumber) + ": " + why);
    };
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        const std::vector<std::string_view> words = wordsOf(text.substr(start, end - start));
        // Steps over the newline; after a last line without one, start passes text.size() and the
        // loop ends.
        start = end + 1;
        ++lineNumber;
        if (words.empty() || words.front().front() == '#') continue;

        const int expected = static_cast<int>(levels.size()) + 1;
        // Comes before levelLayout so that no number beyond the last level reaches it.
        if (expected > kLevelCount) fail("there are only " + std::to_string(kLevelCount) + " levels");
        const std::string_view head = words.front();
        // An empty result from numberOf never equals expected, so 'x:' fails the same way as a
        // wrong number.
        if (head.back() != ':' || numberOf(head.substr(0, head.size() - 1)) != expected)
            fail("expected '" + std::to_string(expected) + ":', not '" + std::string(head) + "'");
        if (words.size() == 1) fail("level " + std::to_string(expected) + " has no placements");

        Solution solution;
        std::vector<int> pieces;
        for (size_t i = 1; i < words.size(); ++i) {
            const auto placement = placementOf(words[i]);
            if (!placement) fail("expected <piece>@<row>,<col>, not '" + std::string(words[i]) + "'");
            // Upper bounds suffice, as numberOf never returns a negative.
            if (placement->row >= kBoardSize || placement->col >= kBoardSize)
                fail(std::string("'").append(words[i]) + "' is off the board");
            solution.push_back(*placement);
            pieces.push_back(placement->piece);
        }
        const auto tray = levelLayout(expected).trayOrder();
        // The four-iterator form also compares lengths, so a missing or extra piece fails just as
        // a swapped one does.
        if (!std::equal(pieces.begin(), pieces.end(), tray.begin(), tray.end()))
            fail("level " + std::to_string(expected) + " places " + piecesText(pieces) + "; its tray is " +
                 piecesText({tray.begin(), tray.end()}));
        levels.push_back(std::move(solution));
    }
    if (static_cast<int>(levels.size()) < kLevelCount) {
        ++lineNumber;
        fail("expected '" + std::to_string(levels.size() + 1) + ":', found the end");
    }
    return levels;
}

std::vector<Solution> readSolutionsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw SolutionsError(path + ": cannot be read");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parseSolutions(text, path);
}

std::vector<Solution> readCommittedSolutions() { return readSolutionsFile(TRELLIMAR_SOLUTIONS_FILE); }

}  // namespace trellimar::solver
