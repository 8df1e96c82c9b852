#pragma once
// The number words as strings, through the functions the normaliser writes them with.
#include <cstdint>
#include <string>
#include <string_view>

#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {

inline std::string cardinalWords(std::uint64_t n, One one = One::Counted) {
    std::string out;
    appendCardinal(out, n, one);
    return out;
}

inline std::string ordinalWords(std::uint32_t n, std::string_view ending = "e") {
    std::string out;
    appendOrdinal(out, n, ending);
    return out;
}

inline std::string yearWords(std::uint32_t year) {
    std::string out;
    appendYear(out, year);
    return out;
}

}  // namespace vk::speechlib::normalizer
