#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "speechlib/GermanNumberWords.h"

namespace vk::speechlib {
namespace {

TEST(GermanNumberWords, Cardinals) {
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "null"},
        {1, "eins"},
        {7, "sieben"},
        {11, "elf"},
        {16, "sechzehn"},
        {17, "siebzehn"},
        {21, "einundzwanzig"},
        {30, "dreißig"},
        {31, "einunddreißig"},
        {99, "neunundneunzig"},
        {100, "hundert"},
        {101, "hunderteins"},
        {111, "hundertelf"},
        {200, "zweihundert"},
        {999, "neunhundertneunundneunzig"},
        {1000, "tausend"},
        {1001, "tausend eins"},
        {1100, "tausend einhundert"},
        {2026, "zweitausend sechsundzwanzig"},
        {12500, "zwölftausend fünfhundert"},
        {21000, "einundzwanzigtausend"},
        {101000, "hunderteintausend"},
        {1000000, "eine Million"},
        {2000000, "zwei Millionen"},
        {1500000, "eine Million fünfhunderttausend"},
        {1001000, "eine Million eintausend"},
        {1100000, "eine Million einhunderttausend"},
        {21000000, "einundzwanzig Millionen"},
        {1000000000, "eine Milliarde"},
        {3000000001, "drei Milliarden eins"},
        {1000000000000, "eine Billion"},
        {kMaxNumberWithWords,
         "neunhundertneunundneunzig Billiarden neunhundertneunundneunzig Billionen "
         "neunhundertneunundneunzig Milliarden neunhundertneunundneunzig Millionen "
         "neunhundertneunundneunzigtausend neunhundertneunundneunzig"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(cardinalWords(n), words) << n;
}

TEST(GermanNumberWords, OneBeforeANounAgreesOnlyForOneItself) {
    EXPECT_EQ(cardinalWords(1, One::Masculine), "ein");
    EXPECT_EQ(cardinalWords(1, One::Feminine), "eine");
    EXPECT_EQ(cardinalWords(101, One::Masculine), "hunderteins");
    EXPECT_EQ(cardinalWords(21, One::Feminine), "einundzwanzig");
}

TEST(GermanNumberWords, Ordinals) {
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
        {31, "einunddreißigste"},
        {100, "hundertste"},
        {101, "hunderterste"},
        {1000, "tausendste"},
        {2003, "zweitausend dritte"},
    };
    for (const auto& [n, words] : cases) EXPECT_EQ(ordinalWords(n), words) << n;
    EXPECT_EQ(ordinalWords(19, "en"), "neunzehnten");
    EXPECT_EQ(ordinalWords(31, "en"), "einunddreißigsten");
}

TEST(GermanNumberWords, Years) {
    const std::vector<std::pair<std::uint32_t, std::string>> cases = {
        {1999, "neunzehnhundertneunundneunzig"},
        {1901, "neunzehnhunderteins"},
        {1100, "elfhundert"},
        {1900, "neunzehnhundert"},
        {1066, "tausend sechsundsechzig"},
        {2000, "zweitausend"},
        {2024, "zweitausend vierundzwanzig"},
        {2100, "zweitausend einhundert"},
    };
    for (const auto& [year, words] : cases) EXPECT_EQ(yearWords(year), words) << year;
}

TEST(GermanNumberWords, DigitWords) {
    std::string out;
    appendDigitWords(out, "0314");
    EXPECT_EQ(out, "null drei eins vier");
}

}  // namespace
}  // namespace vk::speechlib
