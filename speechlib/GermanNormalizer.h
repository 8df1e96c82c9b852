#pragma once
// Rewrites German text so that the speech engine reads it as a German speaker
// would: dates, times, ordinals, amounts, abbreviations and grouped numbers are
// spelled out as words. Everything else passes unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace vk::speechlib {

// Input and output are UTF-8.
std::string normalizeGerman(std::string_view utf8);

// A position at or after `from` (at most text.size()) where the text can be cut
// so that normalising both parts separately gives the same as normalising the
// whole. Lets the library normalise a long text a chunk ahead of the engine.
std::size_t normalizerCutPoint(std::string_view utf8, std::size_t from);

}  // namespace vk::speechlib
