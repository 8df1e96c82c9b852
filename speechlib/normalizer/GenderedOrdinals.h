#pragma once
// Ordinals whose ending the noun after them decides, or that stand without a noun after an
// article: "in der 3. Reihe" -> "dritten" (feminine, so dative), "ein 3. Kind" -> "drittes",
// "ins 2. Glied" -> "zweite", "3. Reihe" -> "dritte", "vom 14. zum 15." -> "vierzehnten ...
// fünfzehnten". What they leave falls to tryCountOrdinal. The words are listed in
// GenderedOrdinalWords.inc, the genders come from NounGenders.h.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

std::size_t tryGenderedOrdinal(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
