// Numbers with a unit of measure.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// Number and unit are replaced together, because the unit decides the form of one and its own
// plural: "1 h" is "eine Stunde", "2 h" is "zwei Stunden", but "1 km" is "ein Kilometer". In a
// range the unit is said once, after the second number.
TEST(GermanNormalizer, Units) {
    // "Gigabait" and "Megabait" are spelled by sound on purpose; the comparison is exact. A unit
    // may touch its number, as in "12km", but "2m" below stays as written.
    expectNormalized({
        {"200 km/h", "zweihundert Kilometer pro Stunde"},
        {"1,1 cm", "eins Komma eins Zentimeter"},
        {"5 %", "fünf Prozent"},
        {"5%", "fünf Prozent"},
        {"0,5 \u2030", "null Komma fünf Promille"},
        {"1 km", "ein Kilometer"},
        {"12km", "zwölf Kilometer"},
        {"1 h", "eine Stunde"},
        {"2 h", "zwei Stunden"},
        {"1 min", "eine Minute"},
        {"5 min. Pause", "fünf Minuten Pause"},
        {"Es dauert 5 min.\nDann", "Es dauert fünf Minuten.\nDann"},
        {"30 s", "dreißig Sekunden"},
        {"20\u00B0C", "zwanzig Grad Celsius"},
        {"10 m\u00B2", "zehn Quadratmeter"},
        {"3 m\u00B3", "drei Kubikmeter"},
        {"2 m", "zwei Meter"},
        {"5 mm", "fünf Millimeter"},
        {"500 g Mehl", "fünfhundert Gramm Mehl"},
        {"1 kg", "ein Kilogramm"},
        {"250 mg", "zweihundertfünfzig Milligramm"},
        {"1 l Milch", "ein Liter Milch"},
        {"200 ml", "zweihundert Milliliter"},
        {"3 kWh", "drei Kilowattstunden"},
        {"1 kWh", "eine Kilowattstunde"},
        {"2 GB", "zwei Gigabait"},
        {"700 MB", "siebenhundert Megabait"},
        {"5-10 km", "fünf bis zehn Kilometer"},
    });
    // A unit's letters must stand alone: "5 mal", "3 Stunden", "2 ms" ...
    expectUnchanged({"5 mal", "3 ma", "2m", "5 gut", "1 l2", "Mit 5 kmh"});
}

}  // namespace
}  // namespace vk::speechlib
