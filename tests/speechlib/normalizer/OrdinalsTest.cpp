// Ordinals before a noun, outside dates.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, OrdinalsOutsideDates) {
    expectNormalized({
        {"der 100. Geburtstag", "der hundertste Geburtstag"},
        {"zum 100. Geburtstag", "zum hundertsten Geburtstag"},
        {"im 20. Jahrhundert", "im zwanzigsten Jahrhundert"},
        {"zum 3. Mal", "zum dritten Mal"},
        {"Die 2. Auflage", "Die zweite Auflage"},
        {"seinem 6. Buch", "seinem sexten Buch"},  // "sechsten" alone is misread
        {"Montag, 2. März", "Montag, zweiter März"},
        {"Montag, der 2. März", "Montag, der zweite März"},
        {"100. Geburtstag", "hundertster Geburtstag"},
        {"Er wurde 3. Sieger.", "Er wurde dritter Sieger."},
        {"Am Sonntag, 2. Advent", "Am Sonntag, zweiter Advent"},
        {"Toll! 3. Platz", "Toll! dritter Platz"},
    });
    // A number with a full stop may as well end a sentence: after a noun, before a word that
    // begins sentences, after another sentence.
    expectUnchanged({"Wir waren 3. Dann kam er.", "Zimmer 12. Dort", "Es kam. 3. Platz",
                     "der 3. große", "die 1000. Folge", "im 0. Jahr",
                     "Unterschiedlichkeiten 3. Platz"});
}

}  // namespace
}  // namespace vk::speechlib
