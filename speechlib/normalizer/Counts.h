#pragma once
// Numbers the other forms leave or take for something else: scores and ratios ("1:0", "3:25
// gewonnen", "1:100"), a month with its year ("03/2016"), times ("2x täglich") and products
// ("24x36 cm"), a plus sign before a number ("+15 Grad"), numbers with a leading zero ("089")
// and numbers too long to say as one ("3552664958674928"). The words that make a score are
// listed in ScoreWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

// "1:0", "2:1" (one digit after the colon cannot be a time), "1:100", "3:25 gewonnen",
// "Endstand 3:2": "eins zu null".
std::size_t tryScore(Text s, std::size_t i, std::string& out);

// "03/2016", "3/2016" -> "März zweitausend sechzehn": a month of 1 to 12 and a four-digit year.
std::size_t tryMonthYear(Text s, std::size_t i, std::string& out);

// "2x täglich" -> "zweimal täglich" (before a word in small letters); "24x36", "24 x 36 cm",
// "3 × 4" -> "vierundzwanzig mal sechsunddreißig". Not "0x1F".
std::size_t tryTimes(Text s, std::size_t i, std::string& out);

// "2x" ends before the blanks before p: the text must not be cut at p, whose word tells
// whether it is "zweimal".
inline bool timesBefore(Text s, std::size_t p) {
    const std::size_t b = skipBlanksBack(s, p);
    return b >= 2 && s[b - 1] == 'x' && isDigit(s[b - 2]);
}

// At "+": "+15 Grad", "+300", "+1,5 %" -> "plus ...". Digits in groups after it stay a
// telephone number ("+49 30 1234567"), and so do longer ones and those with a leading zero.
std::size_t tryPlusNumber(Text s, std::size_t i, std::string& out);

// "089", "007" -> each digit; "3552664958674928" (16 to 80 digits) -> in groups of three.
// Not "09 Uhr", nor a part of "08/15" or "2008-09".
std::size_t tryDigitNumber(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
