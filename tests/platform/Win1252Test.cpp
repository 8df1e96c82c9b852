#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "platform/text/Win1252.h"

namespace vk::text {
namespace {

// glibc's own CP1252 table, as an independent reference. It leaves the five
// undefined bytes unmapped, so those give nothing here.
std::string iconvToUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1, outLeft = sizeof out;
    const size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return {};
    return std::string(out, outPtr);
}

std::string allBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

bool isUndefinedByte(int b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

TEST(Win1252Test, EveryByteMatchesTheSystemCodePageAndTheUndefinedOnesAreControls) {
    const bool haveIconv = !iconvToUtf8('A').empty();
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const char32_t c = win1252ToUnicode(static_cast<unsigned char>(b));
        const std::string utf8 = win1252ToUtf8(std::string(1, static_cast<char>(b)));
        if (isUndefinedByte(b)) {
            EXPECT_EQ(c, static_cast<char32_t>(b));
        } else if (haveIconv) {
            EXPECT_EQ(utf8, iconvToUtf8(static_cast<unsigned char>(b)));
        }
        EXPECT_EQ(unicodeToWin1252(c), b);
        EXPECT_EQ(utf8ToWin1252(utf8), std::string(1, static_cast<char>(b)));
    }
    EXPECT_EQ(win1252ToUnicode(0x80), U'\u20AC');
    EXPECT_EQ(win1252ToUnicode(0x9F), U'\u0178');
    EXPECT_EQ(win1252ToUnicode(0xDF), U'\u00DF');
}

TEST(Win1252Test, WholeTextOfAllBytesRoundTrips) {
    const std::string bytes = allBytes();
    std::string expected;
    for (unsigned char b : bytes) expected += win1252ToUtf8(std::string(1, static_cast<char>(b)));
    EXPECT_EQ(win1252ToUtf8(bytes), expected);
    EXPECT_EQ(utf8ToWin1252(win1252ToUtf8(bytes)), bytes);

    // Long enough to cross any internal chunking.
    std::string large;
    while (large.size() < (3u << 20)) large += bytes;
    EXPECT_EQ(utf8ToWin1252(win1252ToUtf8(large)), large);
}

TEST(Win1252Test, OnlyTheCodePagesOwnCharactersMapAndEveryOtherBecomesQuestionMark) {
    // Over the whole code space: a code point either maps to the byte that
    // maps back to it, or to '?'.
    int mapped = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const unsigned char b = unicodeToWin1252(c);
        if (b == '?' && c != U'?') continue;
        ASSERT_EQ(win1252ToUnicode(b), c) << std::hex << static_cast<unsigned>(c);
        ++mapped;
    }
    EXPECT_EQ(mapped, 256);

    for (char32_t c : {U'\u0080', U'\u0098', U'\u0100', U'\u20AD', U'\uFFFD', U'\U0001F600'}) {
        EXPECT_EQ(unicodeToWin1252(c), '?') << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(utf8ToWin1252("Gr\xC3\xBC\xC3\x9F"
                            "e \xE2\x82\xAC \xC5\x81\xC3\xB3\xE2\x84\xA2 \xF0\x9F\x98\x80"),
              "Gr\xFC\xDF"
              "e \x80 ?\xF3\x99 ?");
}

TEST(Win1252Test, InvalidUtf8GivesOneQuestionMarkPerBadSequence) {
    const struct {
        const char* what;
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"empty", "", ""},
        {"embedded zero is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"stray continuation byte",
         "a\x80"
         "b",
         "a?b"},
        {"two stray continuation bytes", "\x80\xBF", "??"},
        {"lead byte at the end", "a\xC3", "a?"},
        {"truncated three-byte character before ASCII",
         "\xE2\x82"
         "A",
         "?A"},
        {"truncated three-byte character at the end", "\xE2\x82", "?"},
        {"truncated character before a valid one", "\xE2\x82\xC3\xA4", "?\xE4"},
        {"lead byte followed by a lead byte", "\xC3\xC3\xA4", "?\xE4"},
        {"overlong two-byte form", "\xC0\xAF", "??"},
        {"overlong two-byte form of a letter", "\xC1\x81", "??"},
        {"overlong three-byte form", "\xE0\x80\xAF", "???"},
        {"overlong four-byte form", "\xF0\x80\x80\xAF", "????"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"last code point is valid but not in the code page", "\xF4\x8F\xBF\xBF", "?"},
        {"beyond the last code point", "\xF4\x90\x80\x80", "????"},
        {"bytes that never occur", "\xF5\xFE\xFF", "???"},
        {"valid non-BMP character", "x\xF0\x9F\x98\x80y", "x?y"},
        {"largest two-byte, smallest three-byte", "\xDF\xBF\xE0\xA0\x80", "??"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWin1252(c.utf8), c.expected) << c.what;
    }
}

TEST(Win1252Test, BestFitKeepsWhatTheCodePageCanSayOfACharacter) {
    const struct {
        const char* what;
        std::string utf8;
        std::string expected;
    } cases[] = {
        {"double acute keeps its letter", "Erd\xC5\x91s", "Erdos"},
        {"stroke and acute letters",
         "\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz"},
        {"a mark the code page has stays", "\xC7\x97", "\xDC"},  // U with diaeresis and acute
        {"decomposed mark without its letter", "o\xCC\x8B", "o"},
        {"arrow", "A \xE2\x86\x92 B", "A -> B"},
        {"almost equal",
         "\xE2\x89\x88"
         "5",
         "~5"},
        {"ellipsis is in the code page", "\xE2\x80\xA6", "\x85"},
        {"ligature",
         "\xEF\xAC\x81"
         "x",
         "fix"},
        {"full-width letter", "\xEF\xBC\xA1", "A"},
        {"capital sharp s",
         "STRA\xE1\xBA\x9E"
         "E",
         "STRA\xDF"
         "E"},
        {"narrow no-break space",
         "1\xE2\x80\xAF"
         "000",
         "1 000"},
        {"zero-width space vanishes",
         "a\xE2\x80\x8B"
         "b",
         "ab"},
        {"minus sign",
         "\xE2\x88\x92"
         "3",
         "-3"},
        {"vulgar fraction", "\xE2\x85\x93", "1/3"},
        {"nothing fits a Cyrillic letter", "\xD0\x96", "?"},
        {"nothing fits an emoji", "\xF0\x9F\x98\x80", "?"},
        {"a question mark stays one", "?", "?"},
        {"invalid UTF-8 is still one '?' per bad part", "a\xC3", "a?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ToWin1252BestFit(c.utf8), c.expected) << c.what;
    }
}

TEST(Win1252Test, BestFitAgreesWithTheStrictConversionWhereverTheCodePageHoldsTheCharacter) {
    for (char32_t c = 0; c < 0x110000; ++c) {
        const unsigned char strict = unicodeToWin1252(c);
        const std::string_view fit = bestFitWin1252(c);
        if (strict != '?' || c == '?') {
            ASSERT_EQ(fit, std::string(1, static_cast<char>(strict)))
                << std::hex << static_cast<unsigned>(c);
        }
    }
    // The whole code page survives the best-fit way back too.
    const std::string bytes = allBytes();
    EXPECT_EQ(utf8ToWin1252BestFit(win1252ToUtf8(bytes)), bytes);
}

}  // namespace
}  // namespace vk::text
