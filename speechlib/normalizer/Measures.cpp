/*
 * Turns a number and the unit sign after it into German words. tryUnit parses the number, has
 * unitAt find the sign behind it, and only then appends to out, so a return of 0 leaves out as it
 * was. Any other return is the position after the sign.
 */
#include "speechlib/normalizer/Measures.h"

#include <array>

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/Units.inc"

// Whether a byte begins one of the units: most places hold none.
constexpr auto kUnitFirstBytes = [] {
    std::array<bool, 256> first{};
    for (const Unit& unit : kUnits) first[static_cast<unsigned char>(unit.written[0])] = true;
    return first;
}();

}  // namespace

const Unit* unitAt(Text s, std::size_t i, std::size_t* end) {
    if (i >= s.size() || !kUnitFirstBytes[static_cast<unsigned char>(s[i])]) return nullptr;
    for (const Unit& unit : kUnits) {
        if (s[i] != unit.written[0] || !startsWith(s, i, unit.written)) continue;
        const std::size_t e = i + unit.written.size();
        // Going on to the next entry lets a longer sign win: in "km/h" the entry "km" fails at the
        // "/".
        if (!unitEndsAt(s, e)) continue;
        *end = e;
        return &unit;
    }
    return nullptr;
}

bool unitEndsAt(Text s, std::size_t end) {
    return !wordCharAt(s, end) && !startsWith(s, end, "/") && !startsWith(s, end, "\u00B2") &&
           !startsWith(s, end, "\u00B3");
}

void appendUnit(std::string& out, Text s, std::size_t end, const Unit& unit, bool one) {
    out += ' ';
    out += one ? unit.singular : unit.plural;
    // The stop of an abbreviation belongs to its sign, so end is already past it and it must be
    // written again where it also closes the sentence.
    if (unit.written.back() == '.' && endsSentence(s, end, false)) out += '.';
}

std::size_t tryUnit(Text s, std::size_t i, std::string& out) {
    Decimal number;
    if (!parseInteger(s, i, &number.integer)) return 0;
    number.end = number.integer.end;
    // A comma counts only with a digit right after it: "5, " ends the number at 5.
    if (number.end + 1 < s.size() && s[number.end] == ',' && isDigit(s[number.end + 1])) {
        number.fractionBegin = number.end + 1;
        number.end = digitsEnd(s, number.fractionBegin);
    }
    if (number.end < s.size() && isDigit(s[number.end])) return 0;
    std::size_t end = 0;
    const Unit* unit = unitAt(s, skipBlanks(s, number.end), &end);
    if (unit == nullptr) return 0;
    // Glued only to signs: "5%" and "5°C" but not "3m", which may be a name.
    if (skipBlanks(s, number.end) == number.end && isAsciiLetter(unit->written[0]) &&
        unit->written != "km" && unit->written != "kg")
        return 0;
    // The form of one depends on the unit's gender and on the word before i, so the number cannot
    // go through appendDecimal.
    if (number.isOne()) {
        out += oneBefore(s, i, unit->gender);
    } else {
        appendDecimal(out, s, number);
    }
    appendUnit(out, s, end, *unit, number.isOne());
    return end;
}

}  // namespace vk::speechlib::normalizer
