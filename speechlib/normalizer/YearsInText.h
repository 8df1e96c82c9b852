#pragma once
// Years in running text, where nothing names them as years: "im September 1981:", "das Finale
// 1990", "Er starb 1899.", "1500 v. Chr." A number from 1100 to 1999 is read as a year unless
// what stands around it makes it a count or a label: a unit or a noun after it ("1500
// Menschen", "1200 km", "1500 neue Mitglieder"), a word of counting or a label before it
// ("rund 1500", "Nr. 1234", "RFC 1918"), a sign glued to it ("Windows-1252", "-n 1500").
// Also the decades: "1990er", "die 80er" -> "neunzehnhundertneunziger", "achtziger".
// Dates with blanks: "3. 10. 1990". The words are listed in YearsInTextWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

std::size_t tryYearInText(Text s, std::size_t i, std::string& out);

std::size_t tryDecade(Text s, std::size_t i, std::string& out);

// "3. 10. 1990", "am 3. 10. 1990": as "3.10.1990".
std::size_t trySpacedDate(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
