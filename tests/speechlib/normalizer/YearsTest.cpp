// Years in a year's place.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, YearsInTheirPlace) {
    expectNormalized({
        {"im Jahr 1980", "im Jahr neunzehnhundertachtzig"},
        {"1980 wurde", "neunzehnhundertachtzig wurde"},
        {"seit 1999", "seit neunzehnhundertneununtneunzig"},
        {"von 1990 bis 1995", "von neunzehnhundertneunzig bis neunzehnhundertfünfuntneunzig"},
        {"um 1900 lebte", "um neunzehnhundert lebte"},
        {"im Sommer 2003", "im Sommer zweitausend drei"},
    });
    // Counts stay counts.
    expectUnchanged({"bis 2000 Leute", "1980 Leute", "im Jahr 980", "im Jahr 2100"});
}

}  // namespace
}  // namespace vk::speechlib
