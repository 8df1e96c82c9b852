#pragma once
// Abbreviations: "z. B.", "bzw.", "u. U.", "Nr.", "Dr.", street names ("Hauptstr.") and the
// paragraph sign ("§ 5"). The abbreviations are listed in Abbreviations.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// i starts a word whose ASCII letters end at `dot`, a full stop.
std::size_t tryAbbreviation(Text s, std::size_t i, std::size_t dot, std::string& out);

// "Hauptstr." -> "Hauptstraße"; `begin` starts a run of ASCII letters ending at `dot`.
std::size_t tryStreetSuffix(Text s, std::size_t begin, std::size_t dot, std::string& out);

// "§ 5" -> "Paragraf 5", "§§ 5-7" -> "Paragrafen ...": the sign only before a number.
std::size_t tryParagraph(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
