#pragma once
// Numbers: grouped and decimal numbers ("12.500", "3,14"), millions and milliards after a
// number ("2 Mio.", "1 Million"), the number one before a noun ("eine Stunde") and the minus
// sign. What the other forms read their numbers with.
#include <cstddef>
#include <cstdint>
#include <string>

#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

struct Integer {
    std::uint64_t value = 0;
    std::size_t end = 0;
    bool grouped = false;
};

// "1234" or "1.234.567"; no leading zeros, at most 18 digits.
bool parseInteger(Text s, std::size_t i, Integer* out);

// A plain number at i: 1 to 4 digits, no leading zero, nothing glued to its end.
inline bool plainNumberAt(Text s, std::size_t i, unsigned* value, std::size_t* end) {
    const std::size_t e = digitsEnd(s, i);
    if (e == i || e - i > 4 || s[i] == '0') return false;
    *value = digitValue(s, i, e);
    *end = e;
    return true;
}

// A number with decimals or none: "12.500", "3,14", "7".
struct Decimal {
    Integer integer;
    std::size_t fractionBegin = 0;  // 0: none
    std::size_t end = 0;
    bool isOne() const { return integer.value == 1 && fractionBegin == 0; }
};

bool parseDecimal(Text s, std::size_t i, Decimal* out);

void appendDecimal(std::string& out, Text s, const Decimal& number, One one = One::Counted);

// "12.500", "1.000.000", "3,14", "1.000,5". Plain integers are left to the engine.
std::size_t tryNumber(Text s, std::size_t i, std::string& out);

// Millions and milliards after a number: "2 Mio.", "1,5 Mrd.", "2 Millionen".
struct Scale {
    Text written;
    Text singular;
    Text plural;
};

const Scale* scaleAt(Text s, std::size_t i, std::size_t* end);

void appendScaled(std::string& out, Text s, const Decimal& number, const Scale& scale);

// "2 Mio.", "1 Million", "1,5 Mrd. Menschen": a number with a scale word, no currency.
std::size_t tryScaled(Text s, std::size_t i, std::string& out);

enum class Gender { Masculine, Feminine, Neuter };

// "1" before a noun of that gender: "ein Kilometer", "eine Stunde"; after a preposition that
// takes the dative "nach einem Kilometer", "in einer Stunde"; after one that takes the
// accusative "für einen Tag", "für eine Stunde", "für ein Jahr".
Text oneBefore(Text s, std::size_t i, Gender gender);

// "1 Uhr" -> "ein Uhr", "1 Stunde" -> "eine Stunde", "in 1 Stunde" -> "in einer Stunde": the
// number 1 before a noun that is counted often. Other nouns keep the "1", read "eins".
std::size_t tryOne(Text s, std::size_t i, std::string& out);

// A minus sign at i ("-3,5 Grad", "−5 €"): its length, or 0. Not a hyphen inside a word or
// between numbers ("9-17").
inline std::size_t minusLengthAt(Text s, std::size_t i) {
    const std::size_t length = startsWith(s, i, "-") ? 1 : startsWith(s, i, "\u2212") ? 3 : 0;
    if (length == 0 || i + length >= s.size() || !isDigit(s[i + length])) return 0;
    if (i > 0 && (wordCharBefore(s, i) || Text("-.,:/").find(s[i - 1]) != Text::npos)) return 0;
    return length;
}

}  // namespace vk::speechlib::normalizer
