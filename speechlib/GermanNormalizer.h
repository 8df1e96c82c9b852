#pragma once
// Rewrites German text so that the speech engine reads it as a German speaker
// would: dates, times, ordinals, amounts, abbreviations and grouped numbers are
// spelled out as words. Everything else passes unchanged, byte for byte.
//
// What is rewritten (examples):
//   19.12.2026, 7.3.2009, 24.12.99  -> "neunzehnte Dezember zweitausend sechsundzwanzig";
//                                      after am/vom/zum/beim/seit/bis/ab/den/dem/des the "-ten"
//                                      form ("am neunzehnten Dezember ..."). Two-digit years
//                                      00-69 are 20xx, 70-99 are 19xx. Only real calendar dates.
//   am 19.12.                       -> "am neunzehnten Dezember" (only after those words)
//   3. März, vom 3. bis 5. Mai      -> "dritte März", "vom dritten bis fünften Mai" (no full stop)
//   März 2026                       -> the year after a month name is read as a year
//   09:05, 14:30 Uhr, 14.30 Uhr     -> "neun Uhr fünf", "vierzehn Uhr dreißig"
//   09:05:03                        -> "neun Uhr fünf und drei Sekunden"
//   5,50 €, € 5,50, 12,99 EUR, 5,-- -> "fünf Euro fünfzig", "fünfzig Cent", "ein Euro"
//   z. B., bzw., usw., Nr., ...     -> "zum Beispiel", "beziehungsweise", ... An abbreviation
//                                      that can end a sentence (usw., etc., u. a., o. ä., Str.)
//                                      keeps its full stop before a capitalised word; every
//                                      abbreviation keeps it at a line end or the end of text.
//   12.500, 1.000.000, 3,14         -> "zwölftausend fünfhundert", "eine Million",
//                                      "drei Komma eins vier"
// Plain integers ("42") are left to the engine, which reads them well. No pattern reaches
// across a line break. Running time is linear in the length of the text.
#include <cstddef>
#include <string>
#include <string_view>

namespace vk::speechlib {

// Input and output are UTF-8.
std::string normalizeGerman(std::string_view utf8);

// A position after `from` (or text.size()) where the text can be cut so that
// normalising both parts separately gives the same as normalising the whole.
// Lets the library normalise a long text a chunk ahead of the engine. Looks only
// at a bounded window after `from`; returns text.size() when that window holds no
// safe place (or the text ends first). A cut always lies at the start of a word
// that follows blanks or a line break.
std::size_t normalizerCutPoint(std::string_view utf8, std::size_t from);

}  // namespace vk::speechlib
