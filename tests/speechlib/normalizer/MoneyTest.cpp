// Amounts with their currency, before or after the number, and with millions.
#include <gtest/gtest.h>

#include "tests/speechlib/normalizer/NormalizerCases.h"

namespace vk::speechlib {
namespace {

// Two digits after the comma are the smaller coin, said after the currency without its name: 5,50
// is "fünf Euro fünfzig". With nothing before the comma only the coin is said, so 0,50 is "fünfzig
// Cent", and 0,00 falls back to "null Euro". A single digit is a plain decimal: "fünf Komma fünf
// Euro".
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
    // The currency word must end where the match ends, hence "Euros" stays, and so does a number
    // with a leading zero.
    expectUnchanged({"€", "5 Euros", "€ x", "05 €"});
}

// Before a scale word the decimals belong to the number, not to a coin: 2,50 Mio. keeps its zero
// as "zwei Komma fünf null Millionen". The currency goes last even when its sign was written
// first.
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

}  // namespace
}  // namespace vk::speechlib
