/*
 * Pins the exact words for cardinals, ordinals, years and digit strings by calling the number
 * functions directly, without the normaliser around them. Most tables run through small wrappers
 * that let an append function write into an empty string and return it. Whole strings are
 * compared, so a space or a respelled letter counts as much as the number itself. Some of these
 * spellings also appear inside the sentences of the normaliser's tests, so changing one here
 * usually means changing it there too.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "speechlib/normalizer/NumberWords.h"
#include "tests/speechlib/normalizer/NumberWordsText.h"

namespace vk::speechlib::normalizer {
namespace {

// The words are spelled for the engine: parts it would run together stay apart, and "und",
// "vier" are respelled where it misreads them ("einuntdreißig", "hundertfier").
TEST(GermanNumberWords, Cardinals) {
    // Numbers are read in groups of three digits: 1500000 is one million and 500 thousand. A
    // hundred or thousand that opens the number has no "ein" ("tausend"), but one further in has
    // it, as in 1100 and 1001000. The largest entry is six groups of 999, eighteen nines.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "null"},
        {1, "eins"},
        {7, "sieben"},
        {11, "elf"},
        {16, "sechzehn"},
        {17, "siebzehn"},
        {21, "einundzwanzig"},
        {30, "dreißig"},
        {31, "einuntdreißig"},
        {99, "neununtneunzig"},
        {100, "hundert"},
        {101, "hunderteins"},
        {111, "hundert elf"},
        {200, "zweihundert"},
        {999, "neunhundertneununtneunzig"},
        {1000, "tausend"},
        {1001, "tausend eins"},
        {1100, "tausend einhundert"},
        {2026, "zweitausend sechsundzwanzig"},
        {12500, "zwölftausend fünfhundert"},
        {21000, "einundzwanzigtausend"},
        {45, "fünfuntfierzig"},
        {71, "einund siebzig"},
        {104, "hundertfier"},
        {107, "hundert sieben"},
        {800, "acht hundert"},
        {8000, "acht tausend"},
        {100000, "hundert tausend"},
        {101000, "hunderteintausend"},
        {1000000, "eine Million"},
        {2000000, "zwei Millionen"},
        {1500000, "eine Million fünfhundert tausend"},
        {1001000, "eine Million eintausend"},
        {1100000, "eine Million einhundert tausend"},
        {21000000, "einundzwanzig Millionen"},
        {1000000000, "eine Milliarde"},
        {3000000001, "drei Milliarden eins"},
        {1000000000000, "eine Billion"},
        {kMaxNumberWithWords,
         "neunhundertneununtneunzig Billiarden neunhundertneununtneunzig Billionen "
         "neunhundertneununtneunzig Milliarden neunhundertneununtneunzig Millionen "
         "neunhundertneununtneunzigtausend neunhundertneununtneunzig"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(cardinalWords(n), words) << n;
}

// Only the number 1 itself changes with the noun; 101 keeps its "eins" even when a masculine form
// is asked for.
TEST(GermanNumberWords, OneBeforeANounAgreesOnlyForOneItself) {
    EXPECT_EQ(cardinalWords(1, One::Masculine), "ein");
    EXPECT_EQ(cardinalWords(1, One::Feminine), "eine");
    EXPECT_EQ(cardinalWords(101, One::Masculine), "hunderteins");
    EXPECT_EQ(cardinalWords(21, One::Feminine), "einundzwanzig");
}

TEST(GermanNumberWords, Ordinals) {
    // The last part decides the form, so 101 ends in "erste" and 2003 in "dritte". The respelling
    // "sexte" is for 6 alone; 106 has "sechste".
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {1, "erste"},
        {2, "zweite"},
        {3, "dritte"},
        {7, "siebte"},
        {8, "achte"},
        {12, "zwölfte"},
        {16, "sechzehnte"},
        {17, "siebzehnte"},
        {19, "neunzehnte"},
        {20, "zwanzigste"},
        {21, "einundzwanzigste"},
        {30, "dreißigste"},
        {31, "einuntdreißigste"},
        {100, "hundertste"},
        {101, "hundert erste"},
        {1000, "tausendste"},
        {2003, "zweitausend dritte"},
        {6, "sexte"},
        {106, "hundertsechste"},
        {104, "hundertfierte"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(ordinalWords(n), words) << n;
    // The ending passed in takes the place of the default "e", it is not added after it.
    EXPECT_EQ(ordinalWords(19, "en"), "neunzehnten");
    EXPECT_EQ(ordinalWords(31, "en"), "einuntdreißigsten");
}

// 1100 to 1999 are counted in hundreds, so 1999 is 19 hundred and 99, and 1100 is "elfhundert"
// where the cardinal is "tausend einhundert". 1066 and the years from 2000 read like cardinals.
TEST(GermanNumberWords, Years) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {1999, "neunzehnhundertneununtneunzig"},
        {1901, "neunzehnhunderteins"},
        {1100, "elfhundert"},
        {1900, "neunzehnhundert"},
        {1066, "tausend sechsuntsechzig"},
        {2000, "zweitausend"},
        {2024, "zweitausend vierundzwanzig"},
        {2100, "zweitausend einhundert"},
    };
    for (const auto& [year, words] : cases) EXPECT_EQ(yearWords(year), words) << year;
}

// The digits come as text because a number would lose the leading zero.
TEST(GermanNumberWords, DigitWords) {
    std::string out;
    appendDigitWords(out, "0314");
    EXPECT_EQ(out, "null drei eins vier");
}

}  // namespace
}  // namespace vk::speechlib::normalizer
