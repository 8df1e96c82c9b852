#pragma once
// Years in a year's place: "im Jahr 1980", "seit 1999", "1980 wurde" are read as years
// ("neunzehnhundertachtzig"). The words that tell are listed in YearWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

inline bool isYear(unsigned n, std::size_t digits) { return digits == 4 && n >= 1000 && n <= 2099; }

// After "bis", "ab", "von", "um" only when no noun follows: "bis 2000 Leute" is a count.
std::size_t tryYear(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
