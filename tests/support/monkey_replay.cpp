// Builds the replay script as the run goes, renaming each dump that drops out
// of the last few.
#include "tests/support/monkey_replay.h"

namespace trellimar::test {

ReplayScript::ReplayScript(size_t namedDumps) : namedDumps_(namedDumps) {}

void ReplayScript::dump(const std::string& name) {
    if (named_.size() == namedDumps_) {
        const std::string& oldest = named_.front();
        earlier_ += std::string("dump ") + kEarlierDumps + oldest.substr(oldest.find('\n'));
        named_.pop_front();
    }
    named_.push_back("dump " + name + "\n");
}

void ReplayScript::send(const std::string& lines) { (named_.empty() ? earlier_ : named_.back()) += lines; }

std::string ReplayScript::text() const {
    std::string all = earlier_;
    for (const std::string& part : named_) all += part;
    return all;
}

std::string ReplayScript::tail(size_t count) const {
    const std::string all = text();
    size_t start = all.size();
    for (size_t i = 0; i < count && start > 0; ++i) {
        // The newline before the line that ends just before `start`.
        const size_t before = start >= 2 ? all.rfind('\n', start - 2) : std::string::npos;
        start = before == std::string::npos ? 0 : before + 1;
    }
    return all.substr(start);
}

}  // namespace trellimar::test
