#pragma once
// Dates: "19.12.2026", "24.12.99", "am 19.12.", "2003-03-02", days before a month ("3. März",
// "vom 3. bis 5. Mai", "3.–5. März") and months with a year or abbreviated ("März 2026",
// "Okt."). Only real calendar dates. The months are listed in Months.inc; the endings of the
// day come from Ordinals.h.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// The month at i (1..12), or 0: its name ("März"), or its abbreviation ("Mär.", "Okt.")
// when `abbreviated` allows it; in lower case ("märz") only when `lowerCase` allows it.
unsigned monthAt(Text s, std::size_t i, std::size_t* end, bool abbreviated = false,
                 bool lowerCase = false);

// "19.12.2026", "7.3.2009", "24.12.99"; and "19.12." after an article or date word
// ("am 19.12."): without a year "Kapitel 3.12." is no date.
std::size_t tryDate(Text s, std::size_t i, std::string& out);

// "2003-03-02": year, month and day with hyphens, as in ISO 8601.
std::size_t tryIsoDate(Text s, std::size_t i, std::string& out);

// "3. März", "3. bis 5. März", "3. und 4. März", "3.–5. März": the days as ordinals, their
// full stops gone so that the engine makes no sentence break before the month.
std::size_t tryDayOrdinal(Text s, std::size_t i, std::string& out);

// "März 2026", "Mär. 2003": the year after a month is read as a year; "Okt." and "1. Jan."
// are the months' names. i is at a word.
std::size_t tryMonth(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
