#pragma once
// Ranges: "bis" between two numbers ("9-17 Uhr", "5-10 km", "3–5 €", "1990-1995",
// "S. 12–14"). Ranges of times and of days are the times' and dates' own.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// A hyphen alone may be a score or a code: it counts only with a unit, a currency, "Uhr",
// years or a word such as "Seite" around it (see RangeWords.inc), or as an en dash.
std::size_t tryRange(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
