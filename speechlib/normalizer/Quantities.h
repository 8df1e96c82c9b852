#pragma once
// Quantities the measures and amounts leave: electric and data units ("5 W", "2 GiB", "32 bit"),
// units glued to the number ("3GHz", "250ml"), thousands ("10 Tsd. Euro"), the old currencies
// with their hundredths ("5,50 DM", "58 Pf.", "100 öS", "¥ 100") and currencies of letters glued
// to the number ("50EUR"). The units and currencies are listed in Quantities.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// At a number: "5 W", "3GHz", "10 Tsd.", "5,50 DM", "50EUR" (a minus is the caller's).
std::size_t tryQuantity(Text s, std::size_t i, std::string& out);

// At a sign or word that begins an old currency written before its number: "¥ 100", "DM 50".
std::size_t tryOldPrefixAmount(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
