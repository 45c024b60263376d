// trellimar_solver: proves that every level can be solved with its tray.
//   --check        print the number of exact covers per level; exit 1 if a level has none
//   --write FILE   write one solution per level (the first found) to FILE
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/solver/exact_cover.h"
#include "tools/solver/solutions_file.h"

using namespace trellimar;

namespace {

int check() {
    int unsolvable = 0;
    for (int n = 1; n <= kLevelCount; ++n) {
        size_t count = solver::solveLevel(levelLayout(n)).size();
        std::printf("level %2d: %zu solution%s\n", n, count, count == 1 ? "" : "s");
        if (count == 0) ++unsolvable;
    }
    if (unsolvable) std::printf("%d level(s) cannot be solved\n", unsolvable);
    return unsolvable ? 1 : 0;
}

int write(const char* path) {
    std::vector<solver::Solution> first;
    for (int n = 1; n <= kLevelCount; ++n) {
        auto found = solver::solveLevel(levelLayout(n), 1);
        if (found.empty()) {
            std::fprintf(stderr, "level %d cannot be solved\n", n);
            return 1;
        }
        first.push_back(found.front());
    }
    std::ofstream out(path, std::ios::binary);
    out << solver::formatSolutions(first);
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--check" && argc == 2) return check();
    if (mode == "--write" && argc == 3) return write(argv[2]);
    std::fprintf(stderr, "usage: trellimar_solver --check | --write FILE\n");
    return 2;
}
