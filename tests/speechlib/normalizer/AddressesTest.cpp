// Web and mail addresses.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// The scheme is dropped, and "www" and "de" are spelled letter by letter, while "com" and "org"
// stay words. Punctuation after an address belongs to the sentence: "inland/." loses its slash but
// keeps the full stop.
TEST(GermanNormalizer, WebAndMailAddresses) {
    expectNormalized({
        {"www.beispiel.de", "w w w Punkt beispiel Punkt d e"},
        {"https://www.beispiel.de/seite", "w w w Punkt beispiel Punkt d e Schrägstrich seite"},
        {"max.mustermann@beispiel.de", "max Punkt mustermann ätt beispiel Punkt d e"},
        {"Schreib an info@mein-verein.org.",
         "Schreib an info ätt mein Bindestrich verein Punkt org."},
        {"Siehe beispiel.com/info, dann", "Siehe beispiel Punkt com Schrägstrich info, dann"},
        {"(www.bahn.de)", "(w w w Punkt bahn Punkt d e)"},
        {"https://www.tagesschau.de/inland/.",
         "w w w Punkt tagesschau Punkt d e Schrägstrich inland."},
    });
    // A dot or an at sign alone makes no address, not even in "Ende.de".
    expectUnchanged({"Ende.de", "z.B", "a@b", "1.de", "Datei.txt", "x@y.z1"});
}

}  // namespace
}  // namespace vk::speechlib
