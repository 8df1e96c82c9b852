#pragma once
// Roman numerals where German text uses them: the number of a ruler after the name, with a
// full stop ("Ludwig XIV." -> "Ludwig der Vierzehnte", "unter Ludwig XIV." -> "unter Ludwig
// dem Vierzehnten"), a number after a counting noun ("Kapitel IV" -> "Kapitel vier"), and an
// ordinal before a noun ("im II. Weltkrieg" -> "im Zweiten Weltkrieg"). Anywhere else a word
// of these letters is left alone ("VI ist ein Editor", "MIX", "CD"). The words around them
// are listed in RomanWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// The value of a Roman numeral written as it should be ("XIV", not "IIII" or "VX"), 1 to
// 3999; 0 for any other word.
unsigned romanValue(Text word);

std::size_t tryRomanNumeral(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
