#pragma once
// Whether a text is UTF-8, for the tests of what the speech library makes of
// Windows-1252 text. Such text never needs more than three bytes a
// character, so a longer sequence counts as a fault too.
#include <cstddef>
#include <string_view>

namespace vk::testing {

inline bool validUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace vk::testing
