// Parsing of window sizes.
#include "engine/platform/surface_size.h"

namespace eng {

bool parseDigits(const std::string& text, int& value) {
    // Nine digits top out at 999999999, which fits a 32-bit int, so std::stoi below cannot throw
    // for range.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(text);
    return true;
}

namespace {

bool parseSide(const std::string& s, int& out) {
    return parseDigits(s, out) && out >= kMinWindowSide && out <= kMaxWindowSide;
}

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    // In "800x600x2" the height part is "600x2", which parseDigits refuses. width may be written
    // even when the height fails.
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height);
}

}  // namespace eng
