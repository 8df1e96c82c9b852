// "bis" between two numbers.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, Ranges) {
    expectNormalized({
        {"9-17 Uhr", "neun bis siebzehn Uhr"},
        {"10:00\u201312:00 Uhr", "zehn bis zwölf Uhr"},
        {"10:30 - 12:00", "zehn Uhr dreißig bis zwölf Uhr"},
        {"S. 12\u201314", "Seite zwölf bis vierzehn"},
        {"Seiten 12-14", "Seiten zwölf bis vierzehn"},
        {"1990-1995", "neunzehnhundertneunzig bis neunzehnhundertfünfuntneunzig"},
        {"3\u20135 \u20AC", "drei bis fünf Euro"},
        {"20 \u2013 30", "zwanzig bis dreißig"},
        {"\u00A7\u00A7 5-7", "Paragrafen fünf bis sieben"},
    });
    // A hyphen alone may be a score, a code or a difference.
    expectUnchanged({"3-2", "5-3 Uhr", "12-4", "10-20-30", "A5-6", "5 - 3", "1-2-3"});
}

}  // namespace
}  // namespace vk::speechlib
