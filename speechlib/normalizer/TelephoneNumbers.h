#pragma once
// Telephone numbers: "030 1234567", "0171/1234567", "030-12 34 56", "+49 30 1234567", and any
// digits after "Tel." or "Telefon": each digit said on its own, a short pause between the
// groups.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// A number with a dialling code, or after a word such as "Tel." (see PhoneWords.inc).
std::size_t tryPhoneNumber(Text s, std::size_t i, std::string& out);

// "+49 30 1234567": i is at the plus sign, said "plus".
std::size_t tryInternationalNumber(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
