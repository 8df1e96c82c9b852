#pragma once
// Measures: a number with a unit ("200 km/h", "1,1 cm", "5 %", "1 km"). The units are listed
// in Units.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Numbers.h"
#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

struct Unit {
    Text written;
    Text singular;
    Text plural;
    Gender gender;
};

// The unit at i: its sign must end there ("5 m" but not "5 mal").
const Unit* unitAt(Text s, std::size_t i, std::size_t* end);
// Whether a unit's letters end at `end`: no letter, "/" or power sign goes on.
bool unitEndsAt(Text s, std::size_t end);

// The unit's words after a number (`one`: after the number one). A count is mostly followed
// by a noun, which German writes with a capital: the full stop of "5 min." stays only at a
// line end or the end of the text.
void appendUnit(std::string& out, Text s, std::size_t end, const Unit& unit, bool one);

// "200 km/h", "1,1 cm", "5 %", "5%", "1 km", "-3 °C" (the minus is the caller's).
std::size_t tryUnit(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
