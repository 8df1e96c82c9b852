// Fractions, with a whole and with a unit.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, Fractions) {
    expectNormalized({
        {"1/2", "ein halb"},
        {"3/4 Liter", "drei viertel Liter"},
        {"1 1/2", "eineinhalb"},
        {"2 1/2 Stunden", "zweieinhalb Stunden"},
        {"2/3", "zwei drittel"},
        {"2 3/4", "zwei und drei viertel"},
        {"1/100", "ein hundertstel"},
        {"\u00BD Liter", "ein halb Liter"},
        {"1\u00BD", "eineinhalb"},
        {"\u00BE", "drei viertel"},
        {"1/2 TL Salz", "ein halb Teelöffel Salz"},
        {"1 1/2 h", "eineinhalb Stunden"},
    });
    // Not proper fractions, or parts of dates, codes and paths.
    expectUnchanged({"24/7", "3/2", "1/2/2003", "1/23", "0/5", "a1/2", "1/2-Zoll", "12/04"});
}

}  // namespace
}  // namespace vk::speechlib
