#pragma once
// Words written in capitals. The engine spells a short word in capitals letter by letter
// ("was ICH dir sage"), and once a clause holds a word in capitals it reads the initialisms
// after it as words ("NICHT mit USB"). So a German word in capitals is written as the word
// ("ich", "nicht", at a sentence's start "Nicht"). An initialism that cannot be said as a
// word is written "U.S.B", which the engine spells as it spells "USB" among small words, in
// any clause; so are those it takes for words ("UUID", "IEEE"). One that can be said
// ("NASA", "UFO") is left to the engine. The German words are Debian's wngerman list
// (CapitalWords.inc, made by make-capital-words.py).
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// How a word stands in the German word list, asked in small letters ("haus"): an
// initialism is listed in capitals ("usb").
enum class ListedAs { Absent, Small, Capital, Both, Initialism };
ListedAs germanWord(Text smallLetters);

// A word of capitals (two letters or more) at i, glued to nothing but signs.
std::size_t tryCapitals(Text s, std::size_t i, std::string& out);

// One of the first words from i (on the line, blanks between) is written in capitals: a cut
// before them would hide the words that the patterns for capitals look back to.
bool capitalsAhead(Text s, std::size_t i);

}  // namespace vk::speechlib::normalizer
