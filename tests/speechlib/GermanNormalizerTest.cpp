#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {
namespace {

using Cases = std::vector<std::pair<std::string, std::string>>;

void expectNormalized(const Cases& cases) {
    for (const auto& [in, expected] : cases) EXPECT_EQ(normalizeGerman(in), expected) << in;
}

void expectUnchanged(const std::vector<std::string>& texts) {
    for (const auto& text : texts) EXPECT_EQ(normalizeGerman(text), text) << text;
}

TEST(GermanNormalizer, Dates) {
    expectNormalized({
        {"Heute ist der 19.12.2026.",
         "Heute ist der neunzehnte Dezember zweitausend sechsundzwanzig."},
        {"19.12.2026", "neunzehnte Dezember zweitausend sechsundzwanzig"},
        {"am 19.12.2026", "am neunzehnten Dezember zweitausend sechsundzwanzig"},
        {"Am 1.1.2000 begann es", "Am ersten Januar zweitausend begann es"},
        {"vom 3.10.1990 bis zum 9.11.1999",
         "vom dritten Oktober neunzehnhundertneunzig bis zum neunten November "
         "neunzehnhundertneunundneunzig"},
        {"seit 07.03.2009", "seit siebten März zweitausend neun"},
        {"Montag, den 31.12.99",
         "Montag, den einunddreißigsten Dezember neunzehnhundertneunundneunzig"},
        {"beim 24.02.24", "beim vierundzwanzigsten Februar zweitausend vierundzwanzig"},
        {"29.02.2024", "neunundzwanzigste Februar zweitausend vierundzwanzig"},
        {"(14.10.1066)", "(vierzehnte Oktober tausend sechsundsechzig)"},
        {"Wir kommen am 19.12.", "Wir kommen am neunzehnten Dezember."},
        {"Heute ist der 19.12.", "Heute ist der neunzehnte Dezember."},
        {"am 19.12. um 8 Uhr", "am neunzehnten Dezember um 8 Uhr"},
        {"Start 23.05.2009 19:06",
         "Start dreiundzwanzigste Mai zweitausend neun neunzehn Uhr sechs"},
    });
}

TEST(GermanNormalizer, WhatIsNoDateStaysAsWritten) {
    expectUnchanged({"32.13.2020", "31.04.2026", "29.02.2023", "00.01.2020", "1.2.3", "1.2.30",
                     "192.168.1.1", "19.12.2026a", "Kapitel 3.12. lesen", "am 32.12.",
                     "19.12.20266", "v1.12.2026"});
}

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
        {"25:61", "12:60", "24:01", "9:5", "3:1", "12:30:4", "12:30:45:10", "14.30", "1:00,5"});
}

TEST(GermanNormalizer, DayOrdinalsBeforeAMonth) {
    expectNormalized({
        {"Heute ist der 3. März.", "Heute ist der dritte März."},
        {"der 1. Mai", "der erste Mai"},
        {"bis zum 3. März", "bis zum dritten März"},
        {"am 3. März 2026", "am dritten März zweitausend sechsundzwanzig"},
        {"Am 03. Oktober", "Am dritten Oktober"},
        {"vom 3. bis 5. März", "vom dritten bis fünften März"},
        {"vom 3.–5. März", "vom dritten bis fünften März"},
        {"der 3. und 4. Oktober", "der dritte und vierte Oktober"},
        {"den 31.\u00A0Dezember", "den einunddreißigsten\u00A0Dezember"},
        {"im Mai 1999", "im Mai neunzehnhundertneunundneunzig"},
        {"im Mai 2026 €", "im Mai zweitausend sechsundzwanzig Euro"},
    });
    expectUnchanged({"Er wurde 3. Sieger.", "der 32. März", "der 0. Mai", "der 3. Märzen",
                     "der 3.\nMärz", "am 3. bis Mai"});
}

TEST(GermanNormalizer, Amounts) {
    expectNormalized({
        {"Das kostet 5,50 €.", "Das kostet fünf Euro fünfzig."},
        {"5 €", "fünf Euro"},
        {"€ 5,50", "fünf Euro fünfzig"},
        {"€5,50", "fünf Euro fünfzig"},
        {"5,50€", "fünf Euro fünfzig"},
        {"12,99 EUR", "zwölf Euro neunundneunzig"},
        {"EUR 3,20", "drei Euro zwanzig"},
        {"3,20 Euro", "drei Euro zwanzig"},
        {"1,00 €", "ein Euro"},
        {"1 €", "ein Euro"},
        {"0,50 €", "fünfzig Cent"},
        {"0,01 €", "ein Cent"},
        {"0,00 €", "null Euro"},
        {"21,01 €", "einundzwanzig Euro eins"},
        {"5,-- €", "fünf Euro"},
        {"5,– €", "fünf Euro"},
        {"5,- EUR", "fünf Euro"},
        {"1.234,56 €", "tausend zweihundertvierunddreißig Euro sechsundfünfzig"},
        {"1.000.000 €", "eine Million Euro"},
        {"5,5 €", "fünf Komma fünf €"},
    });
    expectUnchanged({"€", "5 EURO", "5 Euros", "€ x", "05 €"});
}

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
        {"ca. 5 Leute", "circa 5 Leute"},
        {"Hauptstr. 5", "Hauptstraße 5"},
        {"Str. 5", "Straße 5"},
        {"Königstr. 1", "Königstraße 1"},
        {"evtl. ggf. inkl. Versand", "eventuell gegebenenfalls inklusive Versand"},
        {"d. h. nichts", "das heißt nichts"},
        {"Birnen o. ä. mehr", "Birnen oder ähnliches mehr"},
        {"Birnen o. Ä. Dann", "Birnen oder Ähnliches. Dann"},
        {"Dr.\u00A0Mayer", "Doktor\u00A0Mayer"},
        {"Nr.5", "Nummer5"},
        {"(vgl. S. 4)", "(vergleiche S. 4)"},
        {"usw.)", "und so weiter)"},
        {"Prof. Dr. Weber", "Professor Doktor Weber"},
    });
    expectUnchanged({"Der Satz. Bitte", "Nr", "Nrn. 4", "Hausnr. 4", "xz. B.", "z. Bsp.", "u. b.",
                     "Bzw", "NR. 5", "str. 5", "Ostrau", "ca"});
}

TEST(GermanNormalizer, GroupedAndDecimalNumbers) {
    expectNormalized({
        {"1.000.000", "eine Million"},
        {"2.000.000 Menschen", "zwei Millionen Menschen"},
        {"12.500", "zwölftausend fünfhundert"},
        {"3,14", "drei Komma eins vier"},
        {"2,5", "zwei Komma fünf"},
        {"0,5", "null Komma fünf"},
        {"1.000,5", "tausend Komma fünf"},
        {"-3,5 Grad", "-drei Komma fünf Grad"},
    });
    expectUnchanged(
        {"42", "1000000", "1,2,3", "12.50", "3,5kg", "05,5", "1.0000", "1234567890123456789.000"});
}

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
                                                "schön"};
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
    texts.push_back("am" + std::string(size, ' ') + "x");
    texts.push_back(std::string(size, '.'));
    for (const std::string& text : texts) {
        EXPECT_EQ(normalizeGerman(text), text) << text.substr(0, 8);
        EXPECT_EQ(normalizerCutPoint(text, 0), text.size());
    }
}

}  // namespace
}  // namespace vk::speechlib
