// Text from outside made valid: UTF-8 decoded, with invalid input replaced
// rather than handed on (to a Java VM, to a dump).
#include "engine/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using eng::sanitizeUtf8;
using eng::utf8ToUtf16;

TEST(Utf8Text, DecodesValidAndReplacesEachInvalidSequence) {
    struct Case {
        const char* name;
        std::string in;
        std::u16string out;
    };
    const Case cases[] = {
        {"empty", "", u""},
        {"ascii", "market://x?a=1", u"market://x?a=1"},
        {"two, three and four bytes", "\xC3\xA9\xE2\x98\x86\xF0\x9F\xA7\xA9", u"\u00E9\u2606\U0001F9E9"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"above the highest", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"stray continuation", "a\x80z", u"a\uFFFDz"},
        {"bytes that start nothing", "\xFE\xFF\xC0\xC1", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end", "a\xF0\x9F\xA7", u"a\uFFFD"},
        // The byte that breaks a sequence starts the next one.
        {"truncated before text", "\xE2\x98z\xC3\xA9", u"\uFFFDz\u00E9"},
        {"truncated before a lead", "\xE2\xE2\x98\x86", u"\uFFFD\u2606"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8ToUtf16(c.in), c.out);
        // The sanitized text is the same text, now valid.
        const std::string clean = sanitizeUtf8(c.in);
        EXPECT_EQ(utf8ToUtf16(clean), c.out);
        EXPECT_EQ(sanitizeUtf8(clean), clean);
    }
}

// Every Unicode scalar value, encoded by hand, comes through unchanged.
TEST(Utf8Text, EveryScalarValueRoundTrips) {
    std::string utf8;
    std::u16string utf16;
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        if (cp < 0x80) {
            utf8 += char(cp);
        } else if (cp < 0x800) {
            utf8 += {char(0xC0 | (cp >> 6)), char(0x80 | (cp & 0x3F))};
        } else if (cp < 0x10000) {
            utf8 += {char(0xE0 | (cp >> 12)), char(0x80 | ((cp >> 6) & 0x3F)), char(0x80 | (cp & 0x3F))};
        } else {
            utf8 += {char(0xF0 | (cp >> 18)), char(0x80 | ((cp >> 12) & 0x3F)), char(0x80 | ((cp >> 6) & 0x3F)),
                     char(0x80 | (cp & 0x3F))};
        }
        if (cp < 0x10000) {
            utf16 += char16_t(cp);
        } else {
            utf16 += {char16_t(0xD800 + ((cp - 0x10000) >> 10)), char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF))};
        }
    }
    EXPECT_TRUE(utf8ToUtf16(utf8) == utf16);
    EXPECT_TRUE(sanitizeUtf8(utf8) == utf8);
}

}  // namespace
