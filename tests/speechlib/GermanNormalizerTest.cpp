// The normaliser as a whole: what no pattern takes passes byte for byte, and the text may be
// cut where normalizerCutPoint says, the pieces normalised on their own. The forms of each
// kind are tested in normalizer/.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "speechlib/GermanNormalizer.h"
#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

TEST(GermanNormalizer, OtherTextPassesByteForByte) {
    expectUnchanged({
        "",
        "Hallo Welt!\r\nZweite Zeile.",
        "Gru\xCC\x88\xC3\x9F"
        "e und Gr\xC3\xBC\xC3\x9F"
        "e",  // combining and composed
        "Stra\xC3\x9F"
        "e, Gr\xC3\xB6\xC3\x9F"
        "e, \xC3\x9C"
        "bel",
        "%DATUM% %UHRZEIT%",
        "Version 1.2.3 \xE2\x80\x93 fertig",
        "\xFF\xFE broken \xC3 bytes \xE2\x82",
        "Es waren 42 Leute da.",
        "Ende. Anfang",
    });
}

// --- Cutting ------------------------------------------------------------------------------

// Normalises the text in the pieces the cut points give, `step` bytes ahead of each cut.
std::string normalizeInPieces(const std::string& text, std::size_t step, int* pieces) {
    std::string out;
    *pieces = 0;
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t cut = normalizerCutPoint(text, std::min(text.size(), begin + step));
        EXPECT_GT(cut, begin);
        EXPECT_LE(cut, text.size());
        if (cut <= begin || cut > text.size()) break;
        out += normalizeGerman(std::string_view(text).substr(begin, cut - begin));
        begin = cut;
        ++*pieces;
    }
    return out;
}

const std::string kMixedText =
    "Heute ist der 19.12.2026. Es ist 09:05. Es ist 14:30 Uhr. Heute ist der 3. März. "
    "Das kostet 5,50 € bzw. € 5,50, z. B. im Laden in der Hauptstr. 5 bei Dr. Müller. "
    "Wir treffen uns am 19.12.2026 um 14.30 Uhr, bis zum 3. März oder vom 3. bis 5. Mai "
    "2026. Äpfel, Birnen usw. Dann kamen ca. 12.500 Leute, d. h. 1.000.000 weniger als "
    "gedacht; das sind 3,14 oder 2,5 Prozent o. ä.\r\nNeue Zeile: am\n19.12.2026 und "
    "Gru\xCC\x88\xC3\x9F"
    "e von u. a. Peter, 12,99 EUR und 0,50 € und 5,-- € am 19.12. "
    "Schluss. Es war [09:05:03] und 23:59:59 Uhr, 32.13.2020 und 25:61 bleiben.";

TEST(GermanNormalizerCut, PiecesGiveTheSameAsTheWhole) {
    const std::string whole = normalizeGerman(kMixedText);
    for (std::size_t step : {1, 2, 5, 13, 37, 80, 200, 1000}) {
        int pieces = 0;
        EXPECT_EQ(normalizeInPieces(kMixedText, step, &pieces), whole) << "step " << step;
        if (step <= 80) {
            EXPECT_GT(pieces, 5) << "step " << step;
        }
    }
}

// Random texts from fragments that form patterns when they meet, joined by blanks, line
// breaks and punctuation: any unsafe cut shows up as a difference.
TEST(GermanNormalizerCut, PiecesGiveTheSameAsTheWholeForRandomTexts) {
    const std::vector<std::string> fragments = {"am",
                                                "der",
                                                "den",
                                                "bis",
                                                "zum",
                                                "vom",
                                                "und",
                                                "3.",
                                                "19.12.",
                                                "2026",
                                                "19.12.2026",
                                                "März",
                                                "Mai",
                                                "14:30",
                                                "09:05:03",
                                                "14.30",
                                                "Uhr",
                                                "5,50",
                                                "5,--",
                                                "€",
                                                "EUR",
                                                "Euro",
                                                "12.500",
                                                "3,14",
                                                "z.",
                                                "B.",
                                                "u.",
                                                "a.",
                                                "usw.",
                                                "Dann",
                                                "Nr.",
                                                "Dr.",
                                                "Hauptstr.",
                                                "o.",
                                                "ä.",
                                                "Äpfel",
                                                "Gru\xCC\x88\xC3\x9F"
                                                "e",
                                                "Hallo!",
                                                "(x)",
                                                "\"so\"",
                                                "42",
                                                "1.000",
                                                "–",
                                                "-",
                                                "etc.",
                                                "ist",
                                                "schön",
                                                "-3,5",
                                                "\u22125",
                                                "km",
                                                "%",
                                                "1/2",
                                                "½",
                                                "1",
                                                "Stunde",
                                                "S.",
                                                "12–14",
                                                "9-17",
                                                "10:00–12:00",
                                                "Jahr",
                                                "1980",
                                                "wurde",
                                                "seit",
                                                "Tel.",
                                                "030",
                                                "1234567",
                                                "+49",
                                                "§",
                                                "Mio.",
                                                "$",
                                                "£3",
                                                "CHF",
                                                "12.50",
                                                "www.bahn.de",
                                                "a@b.de",
                                                "Jan.",
                                                "Mär.",
                                                "märz",
                                                "2003-03-02",
                                                "im",
                                                "Mal",
                                                "U.",
                                                "i.",
                                                "R.",
                                                "Platz",
                                                "Zimmer"};
    const std::vector<std::string> joins = {" ",  " ",   " ",      "  ", "\n", "\r\n",
                                            ", ", " \t", "\u00A0", "",   ". ", "; "};
    std::mt19937 random(20261219);
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int words = 5 + int(random() % 60);
        for (int w = 0; w < words; ++w) {
            text += fragments[random() % fragments.size()];
            text += joins[random() % joins.size()];
        }
        const std::string whole = normalizeGerman(text);
        for (std::size_t step : {1, 3, 8, 21}) {
            int pieces = 0;
            ASSERT_EQ(normalizeInPieces(text, step, &pieces), whole)
                << "step " << step << " text: " << text;
        }
    }
}

TEST(GermanNormalizerCut, CutsSoonAfterTheStartInOrdinaryText) {
    const std::string text =
        "Es war einmal ein kleines Haus am Rande des Waldes, in dem eine alte Frau wohnte. "
        "Sie hatte eine Katze und einen Hund und ging jeden Tag in den Garten.";
    for (std::size_t from : {0, 10, 50, 100}) {
        const std::size_t cut = normalizerCutPoint(text, from);
        EXPECT_GT(cut, from);
        EXPECT_LT(cut, from + 20) << from;
        EXPECT_EQ(text[cut - 1], ' ');
    }
    EXPECT_EQ(normalizerCutPoint(text, text.size()), text.size());
    EXPECT_EQ(normalizerCutPoint(text, text.size() + 5), text.size());
    EXPECT_EQ(normalizerCutPoint("", 0), 0u);
}

TEST(GermanNormalizerCut, NeverInsideAPattern) {
    // '|' marks the first place to cut: every blank before it lies inside a pattern or next
    // to one that might continue.
    const std::vector<std::string> texts = {
        "am 19.12.2026 ist |gut", "zum 3. März |ist",      "vom 3. bis 5. Mai |war",
        "5,50 € ist |gut",        "€ 5,50 ist |gut",       "14:30 Uhr |heute",
        "usw. Dann |mehr",        "z. B. Nr. 5 ist |mehr", "Mai 1999 ist |war",
        "am 19.12.2026, |dann",   "am\n|19.12.2026",       "am 19.12. Dann |mehr",
    };
    for (std::string text : texts) {
        const std::size_t mark = text.find('|');
        text.erase(mark, 1);
        EXPECT_EQ(normalizerCutPoint(text, 0), mark) << text;
    }
}

TEST(GermanNormalizerCut, NoSafePlaceInTheWindowMeansTheEnd) {
    std::string numbers;
    while (numbers.size() < 100000) numbers += "12 3. 4,5 ";
    EXPECT_EQ(normalizerCutPoint(numbers, 0), numbers.size());
    numbers += "\nWort";
    EXPECT_EQ(normalizerCutPoint(numbers, numbers.size() - 8), numbers.size() - 4);
}

// Texts that make a careless scanner go back and forth; they must come through unchanged
// (and in reasonable time: these would take minutes if the work grew with the square).
TEST(GermanNormalizer, LongDegenerateTextsPassUnchanged) {
    const std::size_t size = 1 << 20;
    std::vector<std::string> texts;
    texts.push_back(std::string(size, '9'));
    texts.emplace_back();
    while (texts.back().size() < size) texts.back() += "1.";
    texts.emplace_back();
    while (texts.back().size() < size) texts.back() += "1,";
    texts.emplace_back();
    while (texts.back().size() < size) texts.back() += "12:";
    for (const char* unit : {"0 ", "1/", "1-", "a-", "a.", "-1", "\u00A7", "www.", "1 1"}) {
        texts.emplace_back();
        while (texts.back().size() < size) texts.back() += unit;
    }
    texts.push_back("am" + std::string(size, ' ') + "x");
    texts.push_back(std::string(size, '.'));
    for (const std::string& text : texts) {
        EXPECT_EQ(normalizeGerman(text), text) << text.substr(0, 8);
        EXPECT_EQ(normalizerCutPoint(text, 0), text.size());
    }
}

}  // namespace
}  // namespace vk::speechlib
