// Telling UTF-8 text files apart and bringing them into Windows-1252.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/Utf8Text.h"

namespace vk::text {
namespace {

TEST(Utf8Text, WhatReadsAsUtf8) {
    // A mark makes valid UTF-8 of any kind UTF-8; before bytes that are none it
    // counts for nothing, and they are Windows-1252.
    const struct {
        const char* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {"empty", "", false},
        {"ASCII only", "Hallo Welt\r\n", false},
        {"two-byte", "Gr\xC3\xBC\xC3\x9F", true},
        {"Windows-1252 umlauts", "Gr\xFC\xDF", false},
        {"four-byte", "\xF0\x9F\x98\x80", true},
        {"valid, then one stray byte far behind", "\xC3\xA4" + std::string(1000, 'a') + "\xE4",
         false},
        {"truncated at the end", "ok \xC3", false},
        {"overlong", "\xC0\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
        {"Windows-1252 that looks like a lead byte",
         "\xC4"
         "A",
         false},
        {"the mark alone", "\xEF\xBB\xBF", true},
        {"the mark, then ASCII", "\xEF\xBB\xBFHallo", true},
        {"the mark, then UTF-8", "\xEF\xBB\xBFK\xC3\xB6ln", true},
        {"the mark, then Windows-1252",
         "\xEF\xBB\xBFGr\xFC\xDF"
         "e aus K\xF6ln",
         false},
        {"the mark, then one Windows-1252 byte far behind",
         "\xEF\xBB\xBF\xC3\xA4" + std::string(1000, 'a') + "\xE4 ", false},
        {"the mark, then UTF-8 cut within its last character", "\xEF\xBB\xBF\xC3\xA4 \xE2\x82",
         true},
        {"the mark, then an umlaut's UTF-8 cut at the end", "\xEF\xBB\xBFGr\xC3", true},
        {"the mark, then Windows-1252 ending in a letter that could lead UTF-8",
         "\xEF\xBB\xBFSpa\xDF", false},
        {"the mark, then a lead byte not at the end", "\xEF\xBB\xBF\xC3 ", false},
        {"the mark, then a byte that leads nothing at the end", "\xEF\xBB\xBF\xFC", false},
        {"the mark twice, then Windows-1252", "\xEF\xBB\xBF\xEF\xBB\xBF\xFC", false},
    };
    for (const auto& c : cases) EXPECT_EQ(readsAsUtf8(c.bytes), c.utf8) << c.name;
}

TEST(Utf8Text, ComposesToNfcAndMapsToTheCodePage) {
    const struct {
        const char* name;
        std::string utf8;
        std::string win1252;
    } cases[] = {
        {"ASCII", "Hallo", "Hallo"},
        {"precomposed", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F",
         "\xE4\xF6\xFC\xC4\xD6\xDC\xDF"},
        {"decomposed umlauts", "a\xCC\x88o\xCC\x88U\xCC\x88", "\xE4\xF6\xDC"},
        {"decomposed after a multi-byte",
         "\xC3\xA9"
         "e\xCC\x81",
         "\xE9\xE9"},
        {"caron and cedilla",
         "S\xCC\x8Cz\xCC\x8C"
         "c\xCC\xA7",
         "\x8A\x9E\xE7"},
        // U+1EC7, which the code page lacks: its base letter.
        {"marks reordered: dot below first", "e\xCC\x82\xCC\xA3", "e"},
        // U+01D8 holds a diaeresis, which the code page has: only composed is it "\xFC".
        {"composed, then best-fit", "u\xCC\x88\xCC\x81", "\xFC"},
        {"a blocked mark goes", "a\xCC\x88\xCC\x88", "\xE4"},
        {"mark at the very start",
         "\xCC\x88"
         "a",
         "a"},
        {"Kelvin and Angstrom signs", "\xE2\x84\xAA\xE2\x84\xAB", "K\xC5"},
        {"Hangul jamo compose to one syllable", "\xE1\x84\x80\xE1\x85\xA1", "?"},
        {"euro and quotes", "\xE2\x82\xAC \xE2\x80\x9E\xE2\x80\x9C", "\x80 \x84\x93"},
        {"outside the code page", "\xC5\x91\xF0\x9F\x98\x80", "o?"},
        {"symbols best-fit", "\xE2\x86\x92 \xE2\x89\x88", "-> ~"},
        {"mark dropped",
         "\xEF\xBB\xBF"
         "a",
         "a"},
        {"ill-formed parts", "a\xC3(\xE2\x82(\xFF", "a?(?(?"},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8TextToWin1252(c.utf8), c.win1252) << c.name;
}

TEST(Utf8Text, LongRunsOfMarksStayLinear) {
    // A pathological run of marks after one letter: composed once, the rest
    // kept, and no quadratic sort (this would take minutes otherwise).
    std::string text = "u";
    for (int i = 0; i < 200000; ++i) text += i % 2 ? "\xCC\x88" : "\xCC\xA3";
    // The letter with the first mark, which the code page lacks, is its base
    // letter; the marks left over have no stand-in of their own.
    EXPECT_EQ(utf8TextToWin1252(text), "u");
}

}  // namespace
}  // namespace vk::text
