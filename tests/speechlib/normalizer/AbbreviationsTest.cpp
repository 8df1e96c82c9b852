// Abbreviations, street names and the paragraph sign.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// Whether the closing full stop survives depends on the abbreviation and on what follows. "usw."
// loses it in "usw. und", before a comma or a bracket, but keeps it before "Dann", before a line
// break and at the end of the text, where it also ends the sentence. "z. B." and "Dr." lose it
// even before a capital, as in "z. B. Äpfel".
TEST(GermanNormalizer, Abbreviations) {
    expectNormalized({
        {"Siehe z. B. Nr. 5 bzw. Dr. Müller.",
         "Siehe zum Beispiel Nummer 5 beziehungsweise Doktor Müller."},
        {"z.B. so", "zum Beispiel so"},
        {"z. B. Äpfel", "zum Beispiel Äpfel"},
        {"Z. B. hier", "Zum Beispiel hier"},
        {"rot, grün usw. und blau", "rot, grün und so weiter und blau"},
        {"Äpfel, Birnen usw. Dann kam er.", "Äpfel, Birnen und so weiter. Dann kam er."},
        {"Äpfel usw.", "Äpfel und so weiter."},
        {"Äpfel usw.\r\nDann", "Äpfel und so weiter.\r\nDann"},
        {"Er kam u. a. mit Paul", "Er kam unter anderem mit Paul"},
        {"Peter u.a. Dann", "Peter unter anderem. Dann"},
        {"ca. 5 Leute", "zirka 5 Leute"},
        {"Hauptstr. 5", "Hauptstraße 5"},
        {"Str. 5", "Straße 5"},
        {"Königstr. 1", "Königstraße 1"},
        {"evtl. ggf. inkl. Versand", "eventuell gegebenenfalls inklusive Versand"},
        {"d. h. nichts", "das heißt nichts"},
        {"Birnen o. ä. mehr", "Birnen oder ähnliches mehr"},
        {"Birnen o. Ä. Dann", "Birnen oder Ähnliches. Dann"},
        {"Dr.\u00A0Mayer", "Doktor\u00A0Mayer"},
        {"Nr.5", "Nummer5"},
        {"(vgl. S. 4)", "(vergleiche Seite 4)"},
        {"usw.)", "und so weiter)"},
        {"Prof. Dr. Weber", "Professor Doktor Weber"},
    });
    // Near misses: the full stop is missing ("Nr"), the case differs ("NR. 5"), or the letters
    // belong to something longer ("xz. B.", "Hausnr. 4").
    expectUnchanged({"Der Satz. Bitte", "Nr", "Nrn. 4", "Hausnr. 4", "xz. B.", "z. Bsp.", "u. b.",
                     "Bzw", "NR. 5", "str. 5", "Ostrau", "ca"});
}

TEST(GermanNormalizer, ParagraphsAndMoreAbbreviations) {
    // The space after the paragraph sign is optional, yet one is put in the output either way.
    expectNormalized({
        {"\u00A7 5", "Paragraf 5"},
        {"\u00A75 Abs. 2", "Paragraf 5 Absatz 2"},
        {"Art. 5 GG", "Artikel 5 GG"},
        {"u. U. morgen", "unter Umständen morgen"},
        {"z. T. schon", "zum Teil schon"},
        {"bspw. hier", "beispielsweise hier"},
        {"max. 5 Personen", "maximal 5 Personen"},
        {"min. 18 Jahre", "mindestens 18 Jahre"},
        {"zzgl. Versand", "zuzüglich Versand"},
        {"i. d. R. nicht", "in der Regel nicht"},
        {"Std. Pause", "Stunden Pause"},
        {"Er kam u. v. m. Dann", "Er kam und vieles mehr. Dann"},
    });
    // Words of their own as well: only before a number.
    expectUnchanged(
        {"eine neue Art.", "Abs. fehlt", "Peter S. kam", "\u00A7", "\u00A7 a", "Max. kam"});
}

}  // namespace
}  // namespace vk::speechlib
