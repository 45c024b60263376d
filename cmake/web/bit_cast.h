// Emscripten 3.1.6's C++ library (Debian 12's) predates std::bit_cast,
// which the compiler under it already has as a builtin; the web build
// includes this before every C++ file so the game's sources stay as they are.
#pragma once

#include <bit>

namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
}  // namespace std
