// Units and currencies, abbreviations, and the smaller forms of numbers: scores, a month with
// its year, times and products, a plus sign, leading zeros and very long numbers.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// Each pair holds the written text and the words expected for it. The unit decides the form of
// "eins": "1 W" is "ein Watt", but "1 DM" is "eine Mark", and after "mit" it becomes "einer Mark".
TEST(GermanNormalizer, MoreUnitsAndCurrencies) {
    // The decimals of an amount are spoken after the currency: 5,50 DM gives "fünf Mark fünfzig".
    // With nothing before the comma, the smaller coin is named alone, so 0,50 DM is "fünfzig
    // Pfennig". The dot of "58 Pf. mehr" goes with the abbreviation, while "10 Tsd." at the end of
    // the text keeps a full stop.
    expectNormalized({
        {"50 DM", "fünfzig Mark"},
        {"1 DM", "eine Mark"},
        {"mit 1 DM", "mit einer Mark"},
        {"5,50 DM", "fünf Mark fünfzig"},
        {"0,50 DM", "fünfzig Pfennig"},
        {"5,- DM", "fünf Mark"},
        {"250.000DM und", "zweihundertfünfzigtausend Mark und"},
        {"DM 50", "fünfzig Mark"},
        {"58 Pf. mehr", "achtundfünfzig Pfennig mehr"},
        {"100 \u00F6S", "hundert Schilling"},
        {"1,20 \u00F6S", "ein Schilling zwanzig"},
        {"1000 Lit. hier", "tausend Lire hier"},
        {"\u00A5 100", "hundert Yen"},
        {"1 \u00A5", "ein Yen"},
        {"50EUR", "fünfzig Euro"},
        {"10 Tsd.", "zehntausend."},
        {"5 W", "fünf Watt"},
        {"1 W", "ein Watt"},
        {"230 V", "zweihundertdreißig Volt"},
        {"2 A", "zwei Ampär"},
        {"500 mA", "fünfhundert Milliampär"},
        {"2000 mAh", "zweitausend Milliampär-Stunden"},
        {"5 Wh", "fünf Wattstunden"},
        {"1 kWh", "eine Kilowattstunde"},
        {"8 GiB", "acht Gibibait"},
        {"10MiB", "zehn Mebibait"},
        {"32bit", "zweiuntdreißig Bitt"},
        {"64 Bit", "vieruntsechzig Bitt"},
        {"100MBit/s", "hundert Megabit pro Sekunde"},
        {"3GHz", "drei Giga-Hertz"},
        {"2cm", "zwei Zentimeter"},
        {"250ml", "zweihundertfünfzig Milliliter"},
        {"3 h", "drei Stunden"},
        {"100 \u00B0F", "hundert Grad Fahrenheit"},
        {"-40 \u00B0F", "minus vierzig Grad Fahrenheit"},
    });
    // A single letter is a unit only apart from the number, and not after a word that names.
    expectUnchanged({"5W", "3A", "Kapitel 5 A", "Typ 2 V", "W und V", "5 Pferde", "0x2A", "2138A"});
}

// A shortened adjective needs the ending its surroundings call for: "der dt. Film" gives
// "deutsche", "ein sog. Test" gives "sogenannter". The same "mit" leads to "deutscher Hilfe" but
// "deutschem Bier", because the nouns differ in gender.
TEST(GermanNormalizer, MoreAbbreviations) {
    // A dot can end both the abbreviation and the sentence: "800 n.Chr. Dann" keeps a full stop,
    // "44 v. Chr. starb" does not. What follows "geb." chooses between "geborene" before a name
    // and "geboren" before "in". Bare numbers stay digits here, as in "zirka 5".
    expectNormalized({
        {"44 v. Chr. starb er", "44 vor Christus starb er"},
        {"800 n.Chr. Dann", "800 nach Christus. Dann"},
        {"die dt. Sprache", "die deutsche Sprache"},
        {"in der dt. Sprache", "in der deutschen Sprache"},
        {"der dt. Film", "der deutsche Film"},
        {"beim sog. Test", "beim sogenannten Test"},
        {"ein sog. Test", "ein sogenannter Test"},
        {"in sog. Kraftr\u00E4umen", "in sogenannten Kraftr\u00E4umen"},
        // No article that tells: the noun's gender.
        {"ein dt. Buch", "ein deutsches Buch"},
        {"frz. Philosoph", "franz\u00F6sischer Philosoph"},
        {"mit dt. Hilfe", "mit deutscher Hilfe"},
        {"mit dt. Bier", "mit deutschem Bier"},
        {"sog. Experten", "sogenannte Experten"},
        {"die sog. \"Zone\"", "die sogenannte \"Zone\""},
        {"Git (engl.) lesen", "Git (englisch) lesen"},
        {"im lfd. Jahr", "im laufenden Jahr"},
        {"lfd. Nr. 5", "laufende Nummer 5"},
        {"Maria M\u00FCller, geb. Schmidt", "Maria M\u00FCller, geborene Schmidt"},
        {"geb. in Bonn", "geboren in Bonn"},
        {"gg\u00FC. dem Haus", "gegen\u00FCber dem Haus"},
        {"zB heute", "zum Beispiel heute"},
        {"wie zB", "wie zum Beispiel"},
        {"Mr. Smith", "Mister Smith"},
        {"Mrs. Smith", "Misses Smith"},
        {"Intel Inc. kauft", "Intel Inkohpe-Rehtit kauft"},
        {"ca. 5", "zirka 5"},
        {"Abk. f\u00FCr", "Abk\u00FCrzung f\u00FCr"},
        {"5 Stck. Butter", "5 St\u00FCck Butter"},
    });
    // Near misses: the abbreviation is only the start of a longer word ("Christian", "zBar"), the
    // space after the dot is missing, or the dot itself is, as in "ggü".
    expectUnchanged({"v. Christian", "zBar", "geb.Schmidt", "Mr.Smith", "ggü"});
}

// A colon is ambiguous, so value and wording both count: 12:60 has no such minute and is a score,
// 14:30 is a time, and 3:25 is a score beside "steht" or "verloren".
TEST(GermanNormalizer, ScoresProductsAndDigits) {
    // Very long numbers are cut into threes from the left, the rest standing last:
    // 3552664958674928 is read as 355, 266, 495, 867, 492, 8. A group with leading zeros is read
    // digit by digit, so 001 is "null null eins". A plus sign before one number gives "plus
    // dreihundert", but a phone number is spelled out with a comma between its written groups.
    expectNormalized({
        {"1:0", "eins zu null"},
        {"ein 0:2 kassiert", "ein null zu zwei kassiert"},
        {"Es steht 3:25.", "Es steht drei zu fünfundzwanzig."},
        {"mit 3:25 verloren", "mit drei zu fünfundzwanzig verloren"},
        {"Endstand: 2:10", "Endstand: zwei zu zehn"},
        {"Ma\u00DFstab 1:100", "Ma\u00DFstab eins zu hundert"},
        {"12:60", "zwölf zu sechzig"},
        {"14:30", "vierzehn Uhr dreißig"},
        {"um 9:30 gewonnen", "um neun Uhr dreißig gewonnen"},
        {"03/2016", "März zweitausend sechzehn"},
        {"12/2008", "Dezember zweitausend acht"},
        {"2x täglich", "zweimal täglich"},
        {"1x mehr", "einmal mehr"},
        {"24x36", "vierundzwanzig mal sechsuntdreißig"},
        {"24 x 36 cm", "vierundzwanzig mal sechsuntdreißig Zentimeter"},
        {"10\u00D715\u00D720 mm", "zehn mal fünfzehn mal zwanzig Millimeter"},
        {"+15 Grad", "plus fünfzehn Grad"},
        {"+300", "plus dreihundert"},
        {"+1,5 %", "plus eins Komma fünf Prozent"},
        {"+49 30 1234567", "plus vier neun, drei null, eins zwei drei vier fünf sechs sieben"},
        {"089", "null acht neun"},
        {"007", "null null sieben"},
        {"3552664958674928",
         "dreihundertfünfundfünfzig, zweihundertsechsuntsechzig, vierhundertfünfuntneunzig, "
         "acht hundert siebenuntsechzig, vierhundertzweiuntneunzig, acht"},
        {"1000000000000000017",
         "hundert, null null null, null null null, null null null, "
         "null null null, null null eins, sieben"},
    });
    // No month is 13 or 22, and 12/03/2016 must not have its "03/2016" taken for March. The plus
    // in 3+4 stands between numbers and is no sign, and a leading zero before "Uhr" or a currency
    // is not spelled out.
    expectUnchanged({"24:01", "22/2001", "13/2016", "Windows 9x Bier", "2x.", "0x1F", "08/15",
                     "um 09 Uhr", "05 \u20AC", "12/03/2016", "3+4"});
}

}  // namespace
}  // namespace vk::speechlib
