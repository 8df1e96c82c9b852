#pragma once
// Rewrites German text so that the speech engine reads it as a German speaker
// would: dates, times, ordinals, amounts, units, fractions, ranges, abbreviations,
// telephone numbers and addresses are spelled out as words. Everything else passes
// unchanged, byte for byte; what could be read more than one way is left to the engine.
//
// What is rewritten (examples):
//   19.12.2026, 7.3.2009, 24.12.99  -> "neunzehnter Dezember zweitausend sechsundzwanzig";
//   2003-03-02, 2. Mär. 2003          the ending follows the word before: "der neunzehnte",
//                                      "am neunzehnten", none: "-er". Two-digit years 00-69
//                                      are 20xx, 70-99 are 19xx. Only real calendar dates.
//   am 19.12., 3. März, 3. märz     -> "am neunzehnten Dezember", "dritter März"
//   im 20. Jahrhundert, 3. Sieger   -> "im zwanzigsten Jahrhundert", "dritter Sieger" (with
//                                      no article only where the number cannot end a sentence)
//   in der 3. Reihe, ein 3. Kind,   -> "in der dritten Reihe", "ein drittes Kind", "vom
//   vom 14. zum 15.                    vierzehnten zum fünfzehnten": the ending from the article
//                                      and the noun's gender (normalizer/NounGenders.h)
//   4. Über dieses Dokument, 1.2    -> at a line's start a heading's or an item's number:
//                                      "vier. Über ...", "eins Punkt zwei"
//   März 2026, im Jahr 1980, seit   -> a year in a year's place is read as a year
//   1999, 1980 wurde
//   Er starb 1899., die 1990er      -> 1100 to 1999 in running text is a year unless a noun,
//                                      a unit or a word of counting tells a count: "1500
//                                      Menschen", "rund 1500"; "neunzehnhundertneunziger"
//   09:05, 14:30 Uhr, 14.30 Uhr     -> "neun Uhr fünf", "vierzehn Uhr dreißig"
//   9-17 Uhr, 10:00–12:00, S. 12–14 -> "neun bis siebzehn Uhr", "Seite zwölf bis vierzehn"
//   5,50 €, € 5,50, $5, CHF 12.50   -> "fünf Euro fünfzig", "fünf Dollar", "zwölf Franken ..."
//   2 Mio. €, €2 Millionen          -> "zwei Millionen Euro"
//   200 km/h, 1,1 cm, 5 %, 1 km     -> "zweihundert Kilometer pro Stunde", "ein Kilometer"
//   1/2, 3/4, 1 1/2, ½              -> "ein halb", "drei viertel", "eineinhalb"
//   -3,5 Grad, -5,50 €              -> "minus drei Komma fünf Grad"
//   1 Uhr, 1 Stunde, in 1 Stunde    -> "ein Uhr", "eine Stunde", "in einer Stunde"
//   030 1234567, +49 30 123456      -> each digit, a short pause between the groups
//   § 5, z. B., bzw., u. U., Nr.    -> "Paragraf 5", "zum Beispiel", ... An abbreviation
//                                      that can end a sentence (usw., etc., u. a., o. ä., Str.)
//                                      keeps its full stop before a capitalised word; every
//                                      abbreviation keeps it at a line end or the end of text.
//   www.beispiel.de, max@web.de     -> "w w w Punkt beispiel Punkt d e", "max ätt web ..."
//   12.500, 1.000.000, 3,14         -> "zwölftausend fünfhundert", "eine Million",
//                                      "drei Komma eins vier"
// Number words are spelled as the engine must read them ("fünfuntfierzig"): see
// normalizer/NumberWords.h. Plain integers ("42") are left to the engine, which reads them well.
// No pattern reaches across a line break. Running time is linear in the length of the text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vk::speechlib {

// Input and output are UTF-8.
std::string normalizeGerman(std::string_view utf8);

// One stretch of the input that the normaliser replaced by words, and where
// those words stand in its output. In increasing order, never overlapping;
// what lies between two of them was copied byte for byte.
struct Replaced {
    std::size_t inputBegin = 0;
    std::size_t inputEnd = 0;
    std::size_t outputBegin = 0;
    std::size_t outputEnd = 0;
    bool operator==(const Replaced&) const = default;
};

// As normalizeGerman, and appends what it replaced to `replaced`, so that a
// place in the output can be traced back to the input it was made of.
std::string normalizeGerman(std::string_view utf8, std::vector<Replaced>& replaced);

struct Span {
    std::size_t begin = 0;
    std::size_t length = 0;
    bool operator==(const Span&) const = default;
};

// The stretch of the input that the stretch [begin, begin + length) of the
// output came from: a word of a replacement stands for all that it replaced
// ("zwölften" in "am zwölften März ..." for "12.03.2025"), copied text for
// itself. `replaced` as normalizeGerman gave it.
Span inputSpanOf(const std::vector<Replaced>& replaced, std::size_t begin, std::size_t length);

// A position after `from` (or text.size()) where the text can be cut so that
// normalising both parts separately gives the same as normalising the whole.
// Lets the library normalise a long text a chunk ahead of the engine. Looks only
// at a bounded window after `from`; returns text.size() when that window holds no
// safe place (or the text ends first). A cut always lies at the start of a word
// that follows blanks or a line break.
std::size_t normalizerCutPoint(std::string_view utf8, std::size_t from);

}  // namespace vk::speechlib
