// Window sizes the program takes from its flags and its scripts.
#pragma once

#include <string>

namespace eng {

constexpr int kMinWindowSide = 160;
constexpr int kMaxWindowSide = 8192;

// "WxH" in decimal digits, each side from kMinWindowSide to kMaxWindowSide.
bool parseWindowSize(const std::string& text, int& width, int& height);
// One to nine decimal digits and nothing else (no sign, no spaces).
bool parseDigits(const std::string& text, int& value);

}  // namespace eng
