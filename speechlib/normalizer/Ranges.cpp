/*
 * Reads two rising plain numbers joined by a dash as "first bis second". What follows the second
 * number picks the form, tried in a fixed order: "Uhr", a unit, a currency, two years, and last
 * the bare numbers, which need more evidence. Words are appended only once a form is chosen.
 */
#include "speechlib/normalizer/Ranges.h"

#include <array>

#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"
#include "speechlib/normalizer/Times.h"
#include "speechlib/normalizer/Years.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/RangeWords.inc"

}  // namespace

std::size_t tryRange(Text s, std::size_t i, std::string& out) {
    unsigned first = 0;
    std::size_t firstEnd = 0;
    if (!plainNumberAt(s, i, &first, &firstEnd)) return 0;
    const std::size_t dashEnd = rangeDashEnd(s, firstEnd);
    unsigned second = 0;
    std::size_t secondEnd = 0;
    // The second number must be larger, so "3-2" is no range, and a further "-" or "/" marks a
    // longer code such as "1-2-3".
    if (dashEnd == 0 || dashEnd >= s.size() || !plainNumberAt(s, dashEnd, &second, &secondEnd) ||
        second <= first || !numberEndsAt(s, secondEnd) ||
        (secondEnd < s.size() && (s[secondEnd] == '-' || s[secondEnd] == '/')))
        return 0;
    const bool enDash = startsWith(s, skipBlanks(s, firstEnd), "\u2013");
    const std::size_t after = skipBlanks(s, secondEnd);
    std::size_t end = 0;
    // Above 24 it is no time of day, and the later forms are tried.
    if (const std::size_t uhr = uhrAfter(s, secondEnd); uhr != 0 && second <= 24) {
        appendCardinal(out, first, One::Masculine);
        out += " bis ";
        appendCardinal(out, second, One::Masculine);
        out += " Uhr";
        return uhr;
    }
    // A unit must stand after a blank; a currency may also be glued, as in "3–5€".
    if (const Unit* unit = unitAt(s, after, &end); unit != nullptr && after > secondEnd) {
        appendCardinal(out, first);
        out += " bis ";
        appendCardinal(out, second);
        appendUnit(out, s, end, *unit, false);
        return end;
    }
    if (const Currency* currency = currencyAt(s, after, false, &end)) {
        appendCardinal(out, first, One::Masculine);
        out += " bis ";
        appendCardinal(out, second, One::Masculine);
        out += ' ';
        out += currency->name;
        return end;
    }
    // dashEnd lies past any blanks after the dash, so the difference is the second number's digit
    // count.
    if (isYear(first, firstEnd - i) && isYear(second, secondEnd - dashEnd)) {
        appendYear(out, first);
        out += " bis ";
        appendYear(out, second);
        return secondEnd;
    }
    // Without an en dash only a word from kCountingWords before the first number makes this a
    // range.
    if (!enDash && !oneOf(wordOrAbbreviationBefore(s, i).view(), kCountingWords)) return 0;
    appendCardinal(out, first);
    out += " bis ";
    appendCardinal(out, second);
    return secondEnd;
}

}  // namespace vk::speechlib::normalizer
