// Words in capitals and Roman numerals.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"
#include "speechlib/normalizer/Capitals.h"
#include "speechlib/normalizer/RomanNumerals.h"
#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(NormalizerCapitals, GermanWordsAreWrittenAsWords) {
    expectNormalized({
        {"was ICH dir sage", "was ich dir sage"},
        {"Das ist NICHT wahr", "Das ist nicht wahr"},
        {"NIE wieder", "Nie wieder"},
        {"Er sagte. NICHTS", "Er sagte. Nichts"},
        {"der BEWEIS", "der Beweis"},
        {"DRAUSSEN IST ES KALT",
         "Drau\xC3\x9F"
         "en ist es kalt"},
        {"\xC3\x84RGER mit GR\xC3\x9CN", "\xC3\x84rger mit gr\xC3\xBCn"},
        {"NICHT-Wissen, JA!", "Nicht-Wissen, ja!"},
        {"5 EURO", "5 Euro"},
        {"MIX", "Mix"},
        {"GNU", "Gnu"},
        {"NATO", "Nato"},
    });
}

TEST(NormalizerCapitals, InitialismsSpelledInAnyClause) {
    expectNormalized({
        {"die UUID", "die U.U.I.D"},
        {"IEEE 754", "I.E.E.E 754"},
        {"UMTS-Netz", "U.M.T.S-Netz"},
        {"EDV und IBM", "E.D.V und I.B.M"},
        {"die USB. Dann", "die U.S.B. Dann"},
        {"CDU", "C.D.U"},
    });
    // Said as words, spelled by the engine in any clause (no vowel), or no initialisms.
    // clang-format off
    expectUnchanged({
        "HTTP", "LKW und PKW", "PDF", "NR. 5", "UNESCO", "NASA", "ASCII", "UFO", "DE",
        "TU Berlin", "GmbH", "iPhone", "AAARGH", "SEEEHR", "AAAA", "WARP", "MP3", "%DATUM%",
        "#Debian.DE", "/USR/BIN", "A", "II", "IV", "XIV", "CD", "DC", "MC", "LI", "PCs",
    });
    // clang-format on
}

TEST(NormalizerCapitals, WordListLookup) {
    using normalizer::germanWord;
    using normalizer::ListedAs;
    EXPECT_EQ(germanWord("nicht"), ListedAs::Small);
    EXPECT_EQ(germanWord("beweis"), ListedAs::Capital);
    EXPECT_EQ(germanWord("ma\xC3\x9F"
                         "en"),
              ListedAs::Both);
    EXPECT_EQ(germanWord("aachen"), ListedAs::Capital);  // the first of the list
    EXPECT_EQ(germanWord("uuid"), ListedAs::Absent);
    EXPECT_EQ(germanWord("usb"), ListedAs::Initialism);
    EXPECT_EQ(germanWord("bzw"), ListedAs::Absent);  // no word to say
    EXPECT_EQ(germanWord(""), ListedAs::Absent);
    EXPECT_EQ(germanWord("zzzzzz"), ListedAs::Absent);
}

TEST(NormalizerRomanNumerals, Values) {
    using normalizer::romanValue;
    EXPECT_EQ(romanValue("XIV"), 14u);
    EXPECT_EQ(romanValue("XXIII"), 23u);
    EXPECT_EQ(romanValue("MCMLXXXI"), 1981u);
    EXPECT_EQ(romanValue("MMMCMXCIX"), 3999u);
    for (const char* notOne : {"", "IIII", "VX", "IC", "XM", "MMMM", "ABC", "iv"})
        EXPECT_EQ(romanValue(notOne), 0u) << notOne;
}

TEST(NormalizerRomanNumerals, RulersCountsAndOrdinals) {
    expectNormalized({
        {"Ludwig XIV. baute", "Ludwig der Vierzehnte baute"},
        {"unter Ludwig XIV. wurde", "unter Ludwig dem Vierzehnten wurde"},
        {"f\xC3\xBCr Karl V. und", "f\xC3\xBCr Karl den F\xC3\xBCnften und"},
        {"wegen Heinrich VIII. kam", "wegen Heinrich des Achten kam"},
        {"zur Zeit Ludwigs XIV. war", "zur Zeit Ludwigs des Vierzehnten war"},
        {"Papst Johannes XXIII. starb", "Papst Johannes der Dreiundzwanzigste starb"},
        {"unter Papst Johannes XXIII. gab", "unter Papst Johannes dem Dreiundzwanzigsten gab"},
        {"K\xC3\xB6nigin Elisabeth II. kam", "K\xC3\xB6nigin Elisabeth die Zweite kam"},
        {"mit Katharina II. und", "mit Katharina der Zweiten und"},
        {"Das war Ludwig XIV.", "Das war Ludwig der Vierzehnte."},
        {"Ludwig XIV. Er starb", "Ludwig der Vierzehnte. Er starb"},
        {"Napoleon I. Bonaparte", "Napoleon der Erste Bonaparte"},
        {"-- Juan Carlos I.", "-- Juan Carlos der Erste."},
        {"Kapitel IV beginnt", "Kapitel vier beginnt"},
        {"Konjunktiv II", "Konjunktiv zwei"},
        {"Teil III.", "Teil drei."},
        {"Typ I", "Typ eins"},
        {"im II. Weltkrieg", "im Zweiten Weltkrieg"},
        {"der II. Weltkrieg", "der Zweite Weltkrieg"},
        {"II. Weltkrieg", "Zweiter Weltkrieg"},
        {"das III. Reich", "das Dritte Reich"},
    });
    expectUnchanged({
        "VI ist ein Editor",
        "Vitamin C.",
        "Ludwig XIV",
        "Klasse C",
        "Es ist XIV.",
        "ein II. Versuch",
        "Karl MMM. kam",
        "Ludwig IIII. kam",
        "II. Teil",
    });
}

// Where the patterns look back to the words before: a cut must never fall between them.
TEST(NormalizerCapitals, PiecesGiveTheSameAsTheWhole) {
    const std::vector<std::string> fragments = {
        "unter",
        "K\xC3\xB6nig",
        "Ludwig",
        "XIV.",
        "V.",
        "I.",
        "NICHT",
        "ICH",
        "\xC3\x9C"
        "BER",
        "Kapitel",
        "IV",
        "Papst",
        "Johannes",
        "XXIII.",
        "im",
        "II.",
        "Weltkrieg",
        "UUID",
        "und",
        "\xE2\x80\x9E",
        "der",
        "Ludwigs",
        "Zeit",
    };
    const std::vector<std::string> joints = {" ", " ", " ", ". ", "! ", "\n", ", ", "  "};
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int k = 0; k < 40; ++k) {
            text += fragments[random() % fragments.size()];
            text += joints[random() % joints.size()];
        }
        const std::string whole = normalizeGerman(text);
        for (std::size_t step : {1, 3, 17}) {
            std::string pieces;
            for (std::size_t begin = 0; begin < text.size();) {
                const std::size_t cut = normalizerCutPoint(text, begin + step);
                ASSERT_GT(cut, begin);
                pieces += normalizeGerman(std::string_view(text).substr(begin, cut - begin));
                begin = cut;
            }
            ASSERT_EQ(pieces, whole) << text;
        }
    }
}

TEST(NormalizerCapitals, ReplacedSpansCoverTheWords) {
    std::vector<Replaced> replaced;
    const std::string out = normalizeGerman("Es ist DRAUSSEN, Ludwig XIV. kam", replaced);
    ASSERT_EQ(out,
              "Es ist drau\xC3\x9F"
              "en, Ludwig der Vierzehnte kam");
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0], (Replaced{7, 15, 7, 15}));
    EXPECT_EQ(replaced[1], (Replaced{24, 28, 24, 38}));
}

}  // namespace
}  // namespace vk::speechlib
