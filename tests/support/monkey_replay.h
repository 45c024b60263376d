// The script that replays a monkey's run: every line the game was sent, in
// order, dumps included, since a dump is part of what the game went through.
// Only the last few dumps keep their names; the earlier ones all write the
// same file, so that replaying a long run does not fill the disk.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace trellimar::test {

class ReplayScript {
public:
    // namedDumps: how many of the last dumps keep their names (at least one).
    explicit ReplayScript(size_t namedDumps);

    // A dump the game wrote as NAME.json.
    void dump(const std::string& name);
    // Script lines, each ending in a newline.
    void send(const std::string& lines);

    std::string text() const;
    // The last `count` lines of text().
    std::string tail(size_t count) const;

    static constexpr const char* kEarlierDumps = "earlier";

private:
    size_t namedDumps_;
    std::string earlier_;            // all before the first named dump
    std::deque<std::string> named_;  // each named dump's line and the lines after it
};

}  // namespace trellimar::test
