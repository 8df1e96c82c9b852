#pragma once
#include <string>
#include <string_view>

namespace vk::speech {

// Replaces the seven keywords (%UHRZEIT%, %DATUM%, %USER%, %VERSION%,
// %USERDIR%, %PROGRAMMSPRACHE%, %PROGRAMM%) by their current values, row by
// row. Returns the empty text when none of them occurs.
std::string ExpandKeywords(std::string_view text);

}  // namespace vk::speech
