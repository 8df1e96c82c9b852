/*
 * Parses German integers and decimals and writes them as words, alone, before a scale such as
 * "Mio.", or as the number one before a noun. parseDecimal builds on parseInteger, and the results
 * keep positions in the text, so appendDecimal needs the same s that was parsed. The try functions
 * return the position after what they read, or 0 with out unchanged.
 */
#include "speechlib/normalizer/Numbers.h"

#include <array>

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/CountedNouns.inc"
#include "speechlib/normalizer/Scales.inc"

// Whether a byte begins one of the scales: most places hold none.
constexpr auto kScaleFirstBytes = [] {
    std::array<bool, 256> first{};
    for (const Scale& scale : kScales) first[static_cast<unsigned char>(scale.written[0])] = true;
    return first;
}();

}  // namespace

bool parseInteger(Text s, std::size_t i, Integer* out) {
    std::size_t end = digitsEnd(s, i);
    const std::size_t length = end - i;
    // At most 18 digits, so the value fits 64 bits and stays within kMaxNumberWithWords. A leading
    // zero is refused unless it is the only digit: "0" but not "007".
    if (length == 0 || length > 18 || (s[i] == '0' && length > 1)) return false;
    std::uint64_t value = 0;
    for (std::size_t k = i; k < end; ++k) value = value * 10 + std::uint64_t(s[k] - '0');
    bool grouped = false;
    if (length <= 3 && s[i] != '0') {
        std::size_t digits = length;
        // Each group needs exactly three digits. "12.500" gives 12 * 1000 + 500 with end at 6,
        // while "1.2345" stops before the full stop with the value 1.
        while (end < s.size() && s[end] == '.' && digitsEnd(s, end + 1) == end + 4) {
            digits += 3;
            if (digits > 18) return false;
            value = value * 1000 + digitValue(s, end + 1, end + 4);
            end += 4;
            grouped = true;
        }
    }
    *out = {value, end, grouped};
    return true;
}

bool parseDecimal(Text s, std::size_t i, Decimal* out) {
    if (!parseInteger(s, i, &out->integer)) return false;
    out->end = out->integer.end;
    // Zero can stand for no fraction, as a real one comes after at least a digit and the comma.
    out->fractionBegin = 0;
    if (out->end + 1 < s.size() && s[out->end] == ',' && isDigit(s[out->end + 1])) {
        out->fractionBegin = out->end + 1;
        out->end = digitsEnd(s, out->fractionBegin);
    }
    return numberEndsAt(s, out->end);
}

void appendDecimal(std::string& out, Text s, const Decimal& number, One one) {
    if (number.fractionBegin == 0) {
        appendCardinal(out, number.integer.value, one);
        return;
    }
    // Before "Komma" the number one is "eins" whatever the caller asked for. The decimals are read
    // from the text digit by digit, which keeps their zeros: "3,05" is "drei Komma null fünf".
    appendCardinal(out, number.integer.value);
    out += " Komma ";
    appendDigitWords(out, s.substr(number.fractionBegin, number.end - number.fractionBegin));
}

std::size_t tryNumber(Text s, std::size_t i, std::string& out) {
    Decimal number;
    // Plain digits without grouping or a comma are turned down here, as they may mean something
    // else.
    if (!parseDecimal(s, i, &number) || (!number.integer.grouped && number.fractionBegin == 0))
        return 0;
    appendDecimal(out, s, number);
    return number.end;
}

// --- Millions and milliards --------------------------------------------------------------

const Scale* scaleAt(Text s, std::size_t i, std::size_t* end) {
    if (i >= s.size() || !kScaleFirstBytes[static_cast<unsigned char>(s[i])]) return nullptr;
    for (const Scale& scale : kScales) {
        if (!startsWith(s, i, scale.written)) continue;
        const std::size_t e = i + scale.written.size();
        // An entry that is only the beginning of a longer word is passed over, and the search goes
        // on with the next.
        if (letterAt(s, e)) continue;
        *end = e;
        return &scale;
    }
    return nullptr;
}

void appendScaled(std::string& out, Text s, const Decimal& number, const Scale& scale) {
    // The scale words are feminine, so 1 is "eine" and takes the singular.
    appendDecimal(out, s, number, One::Feminine);
    out += ' ';
    out += number.isOne() ? scale.singular : scale.plural;
}

std::size_t tryScaled(Text s, std::size_t i, std::string& out) {
    Decimal number;
    if (!parseDecimal(s, i, &number)) return 0;
    const std::size_t p = skipBlanks(s, number.end);
    std::size_t end = 0;
    // Without a blank between number and scale nothing is read.
    const Scale* scale = p > number.end ? scaleAt(s, p, &end) : nullptr;
    if (scale == nullptr) return 0;
    appendScaled(out, s, number, *scale);
    if (scale->written.back() == '.' && endsSentence(s, end, false)) out += '.';
    return end;
}

// --- The number one before a noun --------------------------------------------------------

Text oneBefore(Text s, std::size_t i, Gender gender) {
    const Word before = wordBefore(s, i);
    // The dative list is asked first and so wins for a word in both lists. Only the accusative
    // tells masculine "einen" from neuter "ein"; with no listed preposition the plain "eine" or
    // "ein" is used.
    if (oneOf(before.view(), kDativePrepositions))
        return gender == Gender::Feminine ? "einer" : "einem";
    if (oneOf(before.view(), kAccusativePrepositions))
        return gender == Gender::Feminine ? "eine" : gender == Gender::Masculine ? "einen" : "ein";
    return gender == Gender::Feminine ? "eine" : "ein";
}

// i must lie inside the text, since s[i] is read unchecked. Only the digit is consumed: the return
// is i + 1, and the blank and the noun are left to the caller.
std::size_t tryOne(Text s, std::size_t i, std::string& out) {
    if (s[i] != '1' || (i + 1 < s.size() && isDigit(s[i + 1])) || !numberEndsAt(s, i + 1)) return 0;
    const std::size_t next = skipBlanks(s, i + 1);
    if (next == i + 1) return 0;
    const std::size_t nextEnd = letterWordEnd(s, next);
    if (nextEnd == next || letterAt(s, nextEnd)) return 0;
    const Text noun = s.substr(next, nextEnd - next);
    if (noun == "Uhr") {
        out += "ein";  // "um ein Uhr" whatever the preposition
    } else if (oneOf(noun, kFeminineNouns)) {
        out += oneBefore(s, i, Gender::Feminine);
    } else if (oneOf(noun, kMasculineNouns)) {
        out += oneBefore(s, i, Gender::Masculine);
    } else if (oneOf(noun, kNeuterNouns)) {
        out += oneBefore(s, i, Gender::Neuter);
    } else {
        // The gender of a noun in none of the lists is unknown, so no form is chosen.
        return 0;
    }
    return i + 1;
}

}  // namespace vk::speechlib::normalizer
