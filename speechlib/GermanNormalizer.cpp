#include "speechlib/GermanNormalizer.h"

namespace vk::speechlib {

std::string normalizeGerman(std::string_view utf8) { return std::string(utf8); }

std::size_t normalizerCutPoint(std::string_view utf8, std::size_t from) {
    while (from < utf8.size() && utf8[from] != '\n') ++from;
    return from < utf8.size() ? from + 1 : utf8.size();
}

}  // namespace vk::speechlib
