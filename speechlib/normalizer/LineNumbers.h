#pragma once
// Numbers that begin a heading or an item of a list: "4. Über dieses Dokument" is "vier."
// with its pause, not an ordinal; "1.2." and "3.1 Aufbau" are section numbers, "eins Punkt
// zwei", "drei Punkt eins".
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// The start of the text or of a line, blanks aside, lies before i.
inline bool lineStartsBefore(Text s, std::size_t i) {
    const std::size_t p = skipBlanksBack(s, i);
    return p == 0 || isLineBreak(s[p - 1]);
}

// At a number that begins a line: "4.", "1.2.", "3.1" before blanks. Dates and amounts are
// tried before it.
std::size_t tryLineNumber(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
