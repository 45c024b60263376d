// Text from outside (host arguments, store keys) as valid Unicode: each
// maximal invalid subsequence of UTF-8 (stray continuation byte, truncated or
// overlong sequence, encoded surrogate, value above U+10FFFF) becomes one
// U+FFFD, so nothing downstream ever sees a broken sequence.
#pragma once

#include <string>
#include <string_view>

namespace eng {

std::u16string utf8ToUtf16(std::string_view utf8);
// The same text as valid UTF-8, with the same replacements.
std::string sanitizeUtf8(std::string_view utf8);

}  // namespace eng
