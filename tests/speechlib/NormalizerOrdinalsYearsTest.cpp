// Numbers at a line's start, years in running text and ordinals whose ending the noun after
// them decides.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"
#include "speechlib/normalizer/NounGenders.h"
#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(NormalizerLineNumbers, HeadingsAndItemsAreCardinals) {
    expectNormalized({
        {"4. \xC3\x9C"
         "ber dieses Dokument",
         "vier. \xC3\x9C"
         "ber dieses Dokument"},
        {"Text\n  2. Kartoffeln sch\xC3\xA4len", "Text\n  zwei. Kartoffeln sch\xC3\xA4len"},
        {"1.2 Installation", "eins Punkt zwei Installation"},
        {"3.1. Aufbau", "drei Punkt eins. Aufbau"},
        {"2.10.4 Optionen", "zwei Punkt zehn Punkt vier Optionen"},
        {"Toll!\n3. Platz", "Toll!\ndrei. Platz"},
        {"3. M\xC3\xA4rz 2020", "dritter M\xC3\xA4rz zweitausend zwanzig"},  // a date still
        {"Wir kamen auf den 3. Platz", "Wir kamen auf den dritten Platz"},   // not at a start
    });
    // Amounts, a day of a calendar, a number alone on its line or without a title.
    expectUnchanged({"12.50 \xE2\x82\xAC", "24.12. Heiligabend", "4.", "4. 5"});
}

TEST(NormalizerYearsInText, YearsWhereNothingNamesThem) {
    expectNormalized({
        {"Ein Morgen im September 1981:", "Ein Morgen im September neunzehnhunderteinuntachtzig:"},
        {"das Finale 1990", "das Finale neunzehnhundertneunzig"},
        {"Er starb 1899.", "Er starb achtzehnhundertneununtneunzig."},
        {"(Tageb\xC3\xBC"
         "cher, 1903)",
         "(Tageb\xC3\xBC"
         "cher, neunzehnhundertdrei)"},
        {"als 1990 die Mauer fiel", "als neunzehnhundertneunzig die Mauer fiel"},
        {"Copyright \xC2\xA9 1994 Andrew",
         "Copyright \xC2\xA9 neunzehnhundertfieruntneunzig Andrew"},
        {"war's 1945.", "war's neunzehnhundertf\xC3\xBCnfuntfierzig."},
        {"1990 wurde Deutschland Weltmeister",
         "neunzehnhundertneunzig wurde Deutschland Weltmeister"},
        {"die 1990er Jahre", "die neunzehnhundertneunziger Jahre"},
        {"in den 1920ern", "in den neunzehnhundertzwanzigern"},
        {"Anfang der 80er", "Anfang der achtziger"},
        {"einer 30er Zone", "einer drei\xC3\x9Figer Zone"},
    });
    // Before an era, whatever the abbreviation becomes.
    EXPECT_EQ(normalizeGerman("1500 v. Chr.").rfind("f\xC3\xBCnfzehnhundert ", 0), 0u);
    // Counts, labels and codes.
    expectUnchanged({"1500 Menschen", "1500 neue Mitglieder", "rund 1500", "Zimmer 1204",
                     "RFC 1918", "Windows-1252", "-n 1500", "bs=1500", "2500 Leute", "3er"});
    for (const char* count : {"ca. 1200", "Nr. 1200", "1200 km", "1200 Euro"}) {
        EXPECT_EQ(normalizeGerman(count).find("zw\xC3\xB6lfhundert"), std::string::npos) << count;
    }
}

TEST(NormalizerYearsInText, DatesWithBlanks) {
    expectNormalized({
        {"3. 10. 1990", "dritter Oktober neunzehnhundertneunzig"},
        {"am 3. 10. 1990", "am dritten Oktober neunzehnhundertneunzig"},
        {"seit dem 9. 11.1989", "seit dem neunten November neunzehnhundertneununtachtzig"},
    });
    // No such day: the year alone is read.
    expectNormalized({{"31. 2. 1990 ist kein Tag", "31. 2. neunzehnhundertneunzig ist kein Tag"}});
}

TEST(NormalizerGenderedOrdinals, EndingsFromTheNounAndTheArticle) {
    expectNormalized({
        {"in der 3. Reihe", "in der dritten Reihe"},
        {"an der 5. Ecke", "an der f\xC3\xBCnften Ecke"},
        {"die Sch\xC3\xBCler der 3. Klasse", "die Sch\xC3\xBCler der dritten Klasse"},
        {"in der 3. Zeile", "in der dritten Zeile"},
        {"der 3. Platz", "der dritte Platz"},
        {"jeder 4. Mensch", "jeder vierte Mensch"},
        {"in jeder 7. Funktion", "in jeder siebten Funktion"},
        {"ins 2. Glied", "ins zweite Glied"},
        {"dieses 3. Mal", "dieses dritte Mal"},
        {"ein 3. Platz", "ein dritter Platz"},
        {"eine 3. Reihe", "eine dritte Reihe"},
        {"ein 3. Kind", "ein drittes Kind"},
        {"sein 13. Monatsgehalt", "sein dreizehntes Monatsgehalt"},
        {"Regal, 2. Ebene", "Regal, zweite Ebene"},
        {"Er wurde 3. Sieger", "Er wurde dritter Sieger"},
        {"des 3. und 4. Jahrhunderts", "des dritten und vierten Jahrhunderts"},
        {"In der 3. und 4. Form", "In der dritten und vierten Form"},
    });
}

TEST(NormalizerGenderedOrdinals, AfterAnArticleWithoutANoun) {
    expectNormalized({
        {"vom 14. zum 15.", "vom vierzehnten zum f\xC3\xBCnfzehnten."},
        {"Es war der 12.", "Es war der zw\xC3\xB6lfte."},
        {"am 29. zum Pre\xC3\x9Fwerk", "am neunundzwanzigsten zum Pre\xC3\x9Fwerk"},
        {"Am 13., wenn", "Am dreizehnten, wenn"},
        {"das 13. und die folgenden", "das dreizehnte und die folgenden"},
    });
    // An adjective may come before the noun; across a line no pattern looks.
    expectUnchanged(
        {"der 3. gro\xC3\x9F"
         "e",
         "der 3.\nM\xC3\xA4rz", "am 3. bis Mai", "Kapitel 3. und"});
}

TEST(NormalizerGenderedOrdinals, NounGendersFromTheTableAndTheEndings) {
    using normalizer::Gender;
    const std::vector<std::pair<std::string, Gender>> cases = {
        {"Reihe", Gender::Feminine},
        {"Platz", Gender::Masculine},
        {"Kind", Gender::Neuter},
        {"Jahrhundert", Gender::Neuter},
        {"Hauptbahnhof", Gender::Masculine},
        {"Tag", Gender::Masculine},
        {"Zeitung", Gender::Feminine},
        {"Br\xC3\xB6tchen", Gender::Neuter},
        {"\xC3\x9C"
         "bung",
         Gender::Feminine},
    };
    for (const auto& [noun, gender] : cases) {
        EXPECT_EQ(normalizer::nounGender(noun), gender) << noun;
    }
    EXPECT_EQ(normalizer::nounGender("Xq"), std::nullopt);
}

// The text cut where normalizerCutPoint says reads as the whole, for fragments that meet in
// these forms.
TEST(NormalizerOrdinalsYears, PiecesGiveTheSameAsTheWhole) {
    const std::vector<std::string> fragments = {"in",
                                                "der",
                                                "3.",
                                                "4.",
                                                "und",
                                                "Reihe",
                                                "Platz",
                                                "ein",
                                                "Kind",
                                                "1990",
                                                "1500",
                                                "neue",
                                                "Menschen",
                                                "starb",
                                                "1.2",
                                                "Aufbau",
                                                "vom",
                                                "zum",
                                                "14.",
                                                "80er",
                                                "10.",
                                                "ins",
                                                "Glied",
                                                "Toll!",
                                                "die",
                                                "Mauer",
                                                "rund",
                                                "Nr.",
                                                "am",
                                                "1990er",
                                                "\xC3\x9C"
                                                "ber"};
    const std::vector<std::string> joins = {" ", " ", "  ", "\n", ", ", "! ", ". ", "; "};
    std::mt19937 random(20261219);
    for (int round = 0; round < 300; ++round) {
        std::string text;
        const int words = 5 + int(random() % 40);
        for (int w = 0; w < words; ++w) {
            text += fragments[random() % fragments.size()];
            text += joins[random() % joins.size()];
        }
        const std::string whole = normalizeGerman(text);
        for (std::size_t step : {1, 4, 15}) {
            std::string pieces;
            std::size_t begin = 0;
            while (begin < text.size()) {
                const std::size_t cut =
                    normalizerCutPoint(text, std::min(text.size(), begin + step));
                ASSERT_GT(cut, begin);
                pieces += normalizeGerman(std::string_view(text).substr(begin, cut - begin));
                begin = cut;
            }
            ASSERT_EQ(pieces, whole) << "step " << step << " text: " << text;
        }
    }
}

TEST(NormalizerOrdinalsYears, ReplacedSpansCoverTheNumbers) {
    const std::string text = "4. Kapitel, in der 3. Reihe 1990";
    std::vector<Replaced> replaced;
    const std::string out = normalizeGerman(text, replaced);
    ASSERT_EQ(out, "vier. Kapitel, in der dritten Reihe neunzehnhundertneunzig");
    ASSERT_EQ(replaced.size(), 3u);
    EXPECT_EQ(text.substr(replaced[0].inputBegin, replaced[0].inputEnd - replaced[0].inputBegin),
              "4.");
    EXPECT_EQ(out.substr(replaced[1].outputBegin, replaced[1].outputEnd - replaced[1].outputBegin),
              "dritten");
    EXPECT_EQ(text.substr(replaced[2].inputBegin), "1990");
}

}  // namespace
}  // namespace vk::speechlib
