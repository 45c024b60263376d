// UTF-8 decoding with the replacement of invalid input by U+FFFD.
#include "engine/utf8_text.h"

namespace eng {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Calls emit(code point) for each code point of the text and emit(U+FFFD)
// for each maximal invalid subsequence: the longest start of a well-formed
// sequence that cannot be completed, or a single byte that starts none.
template <class Emit>
void decodeUtf8(std::string_view s, Emit emit) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char lead = static_cast<unsigned char>(s[i++]);
        if (lead < 0x80) {
            emit(char32_t(lead));
            continue;
        }
        int more = 0;
        char32_t cp = 0;
        // The second byte's range also rules out overlong forms, surrogates
        // (ED A0..BF) and values above U+10FFFF (F4 90..).
        unsigned char lo = 0x80, hi = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2;
            cp = lead & 0x0F;
            if (lead == 0xE0) lo = 0xA0;
            if (lead == 0xED) hi = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3;
            cp = lead & 0x07;
            if (lead == 0xF0) lo = 0x90;
            if (lead == 0xF4) hi = 0x8F;
        } else {
            emit(kReplacement);
            continue;
        }
        bool complete = true;
        for (int k = 0; k < more; ++k) {
            const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : 0;
            if (c < lo || c > hi) {  // also the end of the text, read as 0
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            lo = 0x80;
            hi = 0xBF;
            ++i;
        }
        emit(complete ? cp : kReplacement);
    }
}

}  // namespace

std::u16string utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char32_t cp) {
        if (cp < 0x10000) {
            out += char16_t(cp);
        } else {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        }
    });
    return out;
}

std::string sanitizeUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    decodeUtf8(utf8, [&out](char32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    });
    return out;
}

}  // namespace eng
