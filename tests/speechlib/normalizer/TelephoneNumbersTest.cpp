// Telephone numbers, digit by digit.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, TelephoneNumbers) {
    expectNormalized({
        {"030 1234567", "null drei null, eins zwei drei vier fünf sechs sieben"},
        {"0171/1234567", "null eins sieben eins, eins zwei drei vier fünf sechs sieben"},
        {"+49 30 1234567", "plus vier neun, drei null, eins zwei drei vier fünf sechs sieben"},
        {"Tel. 12 34 56", "Telefon eins zwei, drei vier, fünf sechs"},
        {"Telefon: 4711", "Telefon: vier sieben eins eins"},
    });
    expectUnchanged({"05 \u20AC", "0 12 3"});
}

}  // namespace
}  // namespace vk::speechlib
