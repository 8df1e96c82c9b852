#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "speech/SpokenText.h"

namespace vk::speech {

// Replaces the seven keywords (%UHRZEIT%, %DATUM%, %USER%, %VERSION%,
// %USERDIR%, %PROGRAMMSPRACHE%, %PROGRAMM%) by their current values, row by
// row. Returns the empty text when none of them occurs.
std::string ExpandKeywords(std::string_view text);

// The same, telling where each value went and which keyword it replaced, so
// that a place in the result can be found in `text`. Where the rows had to go
// one by one (a value that makes or breaks a keyword), one replacement covers
// all that differs.
std::string ExpandKeywordsTracked(std::string_view text, std::vector<Replacement>& replacements);

}  // namespace vk::speech
