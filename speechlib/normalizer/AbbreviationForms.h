#pragma once
// Abbreviations that change with the words around them or that the table of Abbreviations.inc
// cannot hold: adjectives that agree with their noun ("die dt. Sprache" -> "deutsche", "beim
// sog. Test" -> "sogenannten", "ein sog. Test" -> "sogenannter", "lfd. Nr."), "geb." ("geboren",
// "geborene Schmidt"), "v. Chr.", "n. Chr.", "ggü." and "zB". Listed in AbbreviationForms.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// i starts a word of ASCII letters that is not glued to one before it and ends in a full stop:
// the adjectives, "geb.", "v. Chr.", "n. Chr.".
std::size_t tryAbbreviationForm(Text s, std::size_t i, std::string& out);

// At any word not glued to one before it: "zB", "ggü.", and "DM 50" (of Quantities.h).
std::size_t tryShortForm(Text s, std::size_t i, std::string& out);

// The word at p or the one after it is an adjective that looks back at its article: the text
// must not be cut at p ("in der | dt. Sprache").
bool abbreviationFormAhead(Text s, std::size_t p);

}  // namespace vk::speechlib::normalizer
