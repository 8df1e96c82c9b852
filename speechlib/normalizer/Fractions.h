#pragma once
// Fractions: "1/2", "3/4", "½", and a whole with a fraction ("1 1/2", "1½", "2 3/4"), with a
// unit after them ("1/2 TL").
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

std::size_t tryFraction(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
