// Parsing of window sizes.
#include "engine/platform/surface_size.h"

namespace eng {

namespace {

bool parseSide(const std::string& s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    out = std::stoi(s);
    return out >= kMinWindowSide && out <= kMaxWindowSide;
}

}  // namespace

bool parseWindowSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height);
}

}  // namespace eng
