#pragma once
// Words written in capitals. The engine spells a short word in capitals letter by letter
// ("was ICH dir sage"), and once a clause holds a word in capitals it reads the initialisms
// after it as words ("NICHT mit USB"). So a German word in capitals is written as the word
// ("ich", "nicht", at a sentence's start "Nicht"); an initialism stays as it is, for the
// engine spells it, except one that the engine takes for a word but that cannot be said as
// one ("UUID", "IEEE"), which is written as its letters. The German words are Debian's
// wngerman list (CapitalWords.inc, made by make-capital-words.py).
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
