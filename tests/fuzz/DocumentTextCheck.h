#pragma once
// What any text a document reader gives must be: valid UTF-8, lines ended by
// "\n", none empty, none beginning or ending with a space, and no larger than
// what the input can account for.
#include <string_view>

#include "FuzzTarget.h"

namespace vk::fuzz {

inline bool validUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t length = c < 0x80         ? 1
                             : (c >> 5) == 6  ? 2
                             : (c >> 4) == 14 ? 3
                             : (c >> 3) == 30 ? 4
                                              : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 2) return false;
        }
        i += length;
    }
    return true;
}

inline void checkLines(std::string_view text, std::size_t inputSize) {
    check(validUtf8(text), "not UTF-8");
    // A byte that is no UTF-8 comes out as U+FFFD, three bytes.
    check(text.size() <= 3 * inputSize + 16, "more text than the input holds");
    if (text.empty()) return;
    check(text.back() == '\n', "last line not ended");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(start, end - start);
        check(!line.empty(), "empty line");
        check(line.front() != ' ' && line.back() != ' ', "space at a line's edge");
        start = end + 1;
    }
}

}  // namespace vk::fuzz
