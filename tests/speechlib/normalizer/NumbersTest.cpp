// Grouped and decimal numbers, the minus sign and the number one before a noun.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// Full stops group only complete threes: "12.500" is 12500, while "12.50" and "1.0000" stay.
// Digits after the comma are said one by one.
TEST(GermanNormalizer, GroupedAndDecimalNumbers) {
    expectNormalized({
        {"1.000.000", "eine Million"},
        {"2.000.000 Menschen", "zwei Millionen Menschen"},
        {"12.500", "zwölftausend fünfhundert"},
        {"3,14", "drei Komma eins vier"},
        {"2,5", "zwei Komma fünf"},
        {"0,5", "null Komma fünf"},
        {"1.000,5", "tausend Komma fünf"},
        {"3,5kg", "drei Komma fünf Kilogramm"},
    });
    // Plain whole numbers are left in digits. The last entry has 22 digits, more than the number
    // words cover.
    expectUnchanged(
        {"42", "1000000", "1,2,3", "12.50", "05,5", "1.0000", "1234567890123456789.000"});
}

// A hyphen becomes "minus" only where the number after it is itself put into words. The true minus
// sign is replaced even when the digits stay, as in "minus 5 Grad".
TEST(GermanNormalizer, MinusIsSaid) {
    expectNormalized({
        {"-3,5 Grad", "minus drei Komma fünf Grad"},
        {"-5,50 €", "minus fünf Euro fünfzig"},
        {"-12.500", "minus zwölftausend fünfhundert"},
        {"(-3 °C)", "(minus drei Grad Celsius)"},
        {"\u22125 Grad", "minus 5 Grad"},
        {"Es sind -2 Mio. €", "Es sind minus zwei Millionen Euro"},
    });
    // A hyphen in a word or between numbers is no minus; "-5" alone the engine reads.
    expectUnchanged({"-5 Grad", "a-5", "Version 1.2-3", "3-2 gewonnen", "--5"});
}

// Gender comes from the noun and case from the word before: "nach" gives "einem Kilometer", "für"
// gives "einen Tag" but "ein Jahr".
TEST(GermanNormalizer, OneAgrees) {
    expectNormalized({
        {"1 Uhr", "ein Uhr"},
        {"um 1 Uhr", "um ein Uhr"},
        {"1 Stunde", "eine Stunde"},
        {"1 Woche", "eine Woche"},
        {"1 Tag", "ein Tag"},
        {"1 Stück", "ein Stück"},
        {"in 1 Stunde", "in einer Stunde"},
        {"nach 1 km", "nach einem Kilometer"},
        {"für 1 Tag", "für einen Tag"},
        {"für 1 Jahr", "für ein Jahr"},
        {"mit 1 %", "mit einem Prozent"},
    });
    // The noun must match as a whole and in the singular.
    expectUnchanged({"1 Stunden", "1 Haus", "1 Uhrzeit", "11 Uhr", "21 Stunden", "1."});
}

}  // namespace
}  // namespace vk::speechlib
