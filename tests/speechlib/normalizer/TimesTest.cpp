// Times of day.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, Times) {
    expectNormalized({
        {"Es ist 09:05.", "Es ist neun Uhr fünf."},
        {"Es ist 14:30 Uhr.", "Es ist vierzehn Uhr dreißig."},
        {"14:30Uhr", "vierzehn Uhr dreißig"},
        {"um 14.30 Uhr", "um vierzehn Uhr dreißig"},
        {"00:00", "null Uhr"},
        {"09:00", "neun Uhr"},
        {"1:01", "ein Uhr eins"},
        {"24:00", "vierundzwanzig Uhr"},
        {"[09:05:03] Datei geöffnet", "[neun Uhr fünf und drei Sekunden] Datei geöffnet"},
        {"12:00:01", "zwölf Uhr und eine Sekunde"},
        {"23:59:59 Uhr", "dreiundzwanzig Uhr neunundfünfzig und neunundfünfzig Sekunden"},
        {"08:15:00", "acht Uhr fünfzehn"},
        {"14:30 Uhrzeit", "vierzehn Uhr dreißig Uhrzeit"},
    });
    expectUnchanged(
        {"24:01", "12:30:4", "12:30:45:10", "14.30", "1:00,5"});
}

}  // namespace
}  // namespace vk::speechlib
