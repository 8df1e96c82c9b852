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
        {"19.12.2026", "neunzehnter Dezember zweitausend sechsundzwanzig"},
        {"am 19.12.2026", "am neunzehnten Dezember zweitausend sechsundzwanzig"},
        {"Am 1.1.2000 begann es", "Am ersten Januar zweitausend begann es"},
        {"vom 3.10.1990 bis zum 9.11.1999",
         "vom dritten Oktober neunzehnhundertneunzig bis zum neunten November "
         "neunzehnhundertneununtneunzig"},
        {"seit 07.03.2009", "seit siebten März zweitausend neun"},
        {"Montag, den 31.12.99",
         "Montag, den einuntdreißigsten Dezember neunzehnhundertneununtneunzig"},
        {"beim 24.02.24", "beim vierundzwanzigsten Februar zweitausend vierundzwanzig"},
        {"29.02.2024", "neunundzwanzigster Februar zweitausend vierundzwanzig"},
        {"(14.10.1066)", "(vierzehnter Oktober tausend sechsuntsechzig)"},
        {"Wir kommen am 19.12.", "Wir kommen am neunzehnten Dezember."},
        {"Heute ist der 19.12.", "Heute ist der neunzehnte Dezember."},
        {"am 19.12. um 8 Uhr", "am neunzehnten Dezember um 8 Uhr"},
        {"Start 23.05.2009 19:06",
         "Start dreiundzwanzigster Mai zweitausend neun neunzehn Uhr sechs"},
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
        {"den 31.\u00A0Dezember", "den einuntdreißigsten\u00A0Dezember"},
        {"im Mai 1999", "im Mai neunzehnhundertneununtneunzig"},
        {"im Mai 2026 €", "im Mai zweitausend sechsundzwanzig Euro"},
    });
    expectUnchanged({"der 32. März", "der 0. Mai", "der 3.\nMärz", "am 3. bis Mai"});
}

TEST(GermanNormalizer, Amounts) {
    expectNormalized({
        {"Das kostet 5,50 €.", "Das kostet fünf Euro fünfzig."},
        {"5 €", "fünf Euro"},
        {"€ 5,50", "fünf Euro fünfzig"},
        {"€5,50", "fünf Euro fünfzig"},
        {"5,50€", "fünf Euro fünfzig"},
        {"12,99 EUR", "zwölf Euro neununtneunzig"},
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
        {"1.234,56 €", "tausend zweihundertfieruntdreißig Euro sechsundfünfzig"},
        {"1.000.000 €", "eine Million Euro"},
        {"5,5 €", "fünf Komma fünf Euro"},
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
        {"(vgl. S. 4)", "(vergleiche Seite 4)"},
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
        {"3,5kg", "drei Komma fünf Kilogramm"},
    });
    expectUnchanged(
        {"42", "1000000", "1,2,3", "12.50", "05,5", "1.0000", "1234567890123456789.000"});
}

TEST(GermanNormalizer, MinusIsSaid) {
    expectNormalized({
        {"-3,5 Grad", "minus drei Komma fünf Grad"},
        {"-5,50 €", "minus fünf Euro fünfzig"},
        {"-12.500", "minus zwölftausend fünfhundert"},
        {"(-3 °C)", "(minus drei Grad Celsius)"},
        {"\u22125 Grad", "minus 5 Grad"},
        {"Es sind -2 Mio. €", "Es sind minus zwei Millionen Euro"},
    });
    // A hyphen in a word or between numbers is no minus; "-5" alone the engine reads.
    expectUnchanged({"-5 Grad", "a-5", "Version 1.2-3", "3-2 gewonnen", "--5"});
}

TEST(GermanNormalizer, ScalesAndCurrencies) {
    expectNormalized({
        {"\u20AC2 Millionen", "zwei Millionen Euro"},
        {"2 Mio. \u20AC", "zwei Millionen Euro"},
        {"1,5 Mrd. Euro", "eins Komma fünf Milliarden Euro"},
        {"2,50 Mio. \u20AC", "zwei Komma fünf null Millionen Euro"},
        {"\u20AC2,50 Mio.", "zwei Komma fünf null Millionen Euro"},
        {"1 Mio. Euro", "eine Million Euro"},
        {"2 Mio. Menschen", "zwei Millionen Menschen"},
        {"Es waren 2 Mio.", "Es waren zwei Millionen."},
        {"1 Million", "eine Million"},
        {"$5", "fünf Dollar"},
        {"5 $", "fünf Dollar"},
        {"USD 3,50", "drei Dollar fünfzig"},
        {"$12.50", "zwölf Dollar fünfzig"},
        {"\u00A33,50", "drei Pfund fünfzig"},
        {"0,50 \u00A3", "fünfzig Pence"},
        {"CHF 12.50", "zwölf Franken fünfzig"},
        {"12.50 CHF", "zwölf Franken fünfzig"},
        {"1 CHF", "ein Franken"},
        {"0,05 CHF", "fünf Rappen"},
    });
    // Cents after a full stop only where the currency writes them so.
    expectUnchanged({"12.50 €", "$", "5 USDollar", "CHFx 5"});
}

TEST(GermanNormalizer, Fractions) {
    expectNormalized({
        {"1/2", "ein halb"},
        {"3/4 Liter", "drei viertel Liter"},
        {"1 1/2", "eineinhalb"},
        {"2 1/2 Stunden", "zweieinhalb Stunden"},
        {"2/3", "zwei drittel"},
        {"2 3/4", "zwei und drei viertel"},
        {"1/100", "ein hundertstel"},
        {"\u00BD Liter", "ein halb Liter"},
        {"1\u00BD", "eineinhalb"},
        {"\u00BE", "drei viertel"},
        {"1/2 TL Salz", "ein halb Teelöffel Salz"},
        {"1 1/2 h", "eineinhalb Stunden"},
    });
    // Not proper fractions, or parts of dates, codes and paths.
    expectUnchanged({"24/7", "3/2", "1/2/2003", "1/23", "0/5", "a1/2", "1/2-Zoll", "12/04"});
}

TEST(GermanNormalizer, Units) {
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
    expectUnchanged({"Ludwig XIV.", "Wir waren 3. Dann kam er.", "Zimmer 12. Dort",
                     "Es kam. 3. Platz", "der 3. große", "die 1000. Folge", "im 0. Jahr",
                     "Unterschiedlichkeiten 3. Platz"});
}

TEST(GermanNormalizer, MonthsAbbreviatedLowerCaseAndIso) {
    expectNormalized({
        {"2. Mär. 2003", "zweiter März zweitausend drei"},
        {"am 1. Jan.", "am ersten Januar."},
        {"am 1. Jan. kommt er", "am ersten Januar kommt er"},
        {"Jan. 2003", "Januar zweitausend drei"},
        {"Im Okt. Dann", "Im Oktober. Dann"},
        {"Sept. und Okt.", "September und Oktober."},
        {"3. märz 2003", "dritter März zweitausend drei"},
        {"am 3. mai", "am dritten Mai"},
        {"vom 27.\u201330.12. zu", "vom siebenundzwanzigsten bis dreißigsten Dezember zu"},
        {"vom 3. bis 5.5.2024", "vom dritten bis fünften Mai zweitausend vierundzwanzig"},
        {"2003-03-02", "zweiter März zweitausend drei"},
        {"am 2003-03-02", "am zweiten März zweitausend drei"},
    });
    // "Jan" is a name, a lower-case month only a month after a day.
    expectUnchanged(
        {"Jan. kam", "Jan kam", "mai 2003", "2003-02-30", "2003-03-02-1", "12003-03-02"});
}

TEST(GermanNormalizer, OneAgrees) {
    expectNormalized({
        {"1 Uhr", "ein Uhr"},
        {"um 1 Uhr", "um ein Uhr"},
        {"1 Stunde", "eine Stunde"},
        {"1 Woche", "eine Woche"},
        {"1 Tag", "ein Tag"},
        {"1 Stück", "ein Stück"},
        {"in 1 Stunde", "in einer Stunde"},
        {"nach 1 km", "nach einem Kilometer"},
        {"für 1 Tag", "für einen Tag"},
        {"für 1 Jahr", "für ein Jahr"},
        {"mit 1 %", "mit einem Prozent"},
    });
    expectUnchanged({"1 Stunden", "1 Haus", "1 Uhrzeit", "11 Uhr", "21 Stunden", "1."});
}

TEST(GermanNormalizer, Ranges) {
    expectNormalized({
        {"9-17 Uhr", "neun bis siebzehn Uhr"},
        {"10:00\u201312:00 Uhr", "zehn bis zwölf Uhr"},
        {"10:30 - 12:00", "zehn Uhr dreißig bis zwölf Uhr"},
        {"S. 12\u201314", "Seite zwölf bis vierzehn"},
        {"Seiten 12-14", "Seiten zwölf bis vierzehn"},
        {"1990-1995", "neunzehnhundertneunzig bis neunzehnhundertfünfuntneunzig"},
        {"3\u20135 \u20AC", "drei bis fünf Euro"},
        {"20 \u2013 30", "zwanzig bis dreißig"},
        {"\u00A7\u00A7 5-7", "Paragrafen fünf bis sieben"},
    });
    // A hyphen alone may be a score, a code or a difference.
    expectUnchanged({"3-2", "5-3 Uhr", "12-4", "10-20-30", "A5-6", "5 - 3", "1-2-3"});
}

TEST(GermanNormalizer, YearsInTheirPlace) {
    expectNormalized({
        {"im Jahr 1980", "im Jahr neunzehnhundertachtzig"},
        {"1980 wurde", "neunzehnhundertachtzig wurde"},
        {"seit 1999", "seit neunzehnhundertneununtneunzig"},
        {"von 1990 bis 1995", "von neunzehnhundertneunzig bis neunzehnhundertfünfuntneunzig"},
        {"um 1900 lebte", "um neunzehnhundert lebte"},
        {"im Sommer 2003", "im Sommer zweitausend drei"},
    });
    // Counts stay counts.
    expectUnchanged({"bis 2000 Leute", "1980 Leute", "im Jahr 980", "im Jahr 2100"});
}

TEST(GermanNormalizer, TelephoneNumbers) {
    expectNormalized({
        {"030 1234567", "null drei null, eins zwei drei vier fünf sechs sieben"},
        {"0171/1234567", "null eins sieben eins, eins zwei drei vier fünf sechs sieben"},
        {"+49 30 1234567", "plus vier neun, drei null, eins zwei drei vier fünf sechs sieben"},
        {"Tel. 12 34 56", "Telefon eins zwei, drei vier, fünf sechs"},
        {"Telefon: 4711", "Telefon: vier sieben eins eins"},
    });
    expectUnchanged({"05 \u20AC", "030", "0049", "0 12 3", "007"});
}

TEST(GermanNormalizer, ParagraphsAndMoreAbbreviations) {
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
    expectUnchanged({"Ende.de", "z.B", "a@b", "1.de", "Datei.txt", "x@y.z1"});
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
