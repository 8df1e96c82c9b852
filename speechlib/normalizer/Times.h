#pragma once
// Times of day: "09:05", "14:30 Uhr", "09:05:03", "14.30 Uhr" and "10:00–12:00 Uhr".
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// "Uhr" after a time: the position after it, or 0.
inline std::size_t uhrAfter(Text s, std::size_t end) {
    const std::size_t p = skipBlanks(s, end);
    return wordAt(s, p, "Uhr") ? p + 3 : 0;
}

// "09:05", "14:30 Uhr", "09:05:03", "14.30 Uhr" (with a full stop only before "Uhr"), and
// "10:00–12:00 Uhr" ("zehn bis zwölf Uhr").
std::size_t tryTime(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
