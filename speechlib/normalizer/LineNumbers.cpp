#include "speechlib/normalizer/LineNumbers.h"

#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {

namespace {

constexpr std::size_t kMostLevels = 4;
constexpr std::size_t kMostDigits = 2;  // "12.3" but not "1.500", a thousand

}  // namespace

std::size_t tryLineNumber(Text s, std::size_t i, std::string& out) {
    if (!lineStartsBefore(s, i)) return 0;
    // The levels: digits, each but the last followed by a full stop.
    std::size_t p = i;
    std::size_t levels = 0;
    bool stop = false;
    while (levels < kMostLevels) {
        const std::size_t end = digitsEnd(s, p);
        if (end == p || end - p > kMostDigits) return 0;
        ++levels;
        p = end;
        stop = p < s.size() && s[p] == '.';
        if (!stop || p + 1 >= s.size() || !isDigit(s[p + 1])) break;
        ++p;
    }
    if (p < s.size() && isDigit(s[p])) return 0;
    const std::size_t end = stop ? p + 1 : p;
    // "4." or "1.2", not "4".
    if (!stop && levels == 1) return 0;
    // "24.12." and "01.05." at a line's start are days of a calendar, not sections.
    if (levels == 2 && stop) {
        const std::size_t dot = digitsEnd(s, i);
        const unsigned day = digitValue(s, i, dot);
        const unsigned month = digitValue(s, dot + 1, p);
        if (p - dot - 1 == 2 && day >= 1 && day <= 31 && month >= 1 && month <= 12) return 0;
    }
    // A title after it: "4. Über ...", not "12.50 €".
    const std::size_t next = skipBlanks(s, end);
    std::size_t ignored = 0;
    if (next == end || !letterAt(s, next) || unitAt(s, next, &ignored) ||
        currencyAt(s, next, false, &ignored))
        return 0;
    std::size_t from = i;
    for (std::size_t level = 0; level < levels; ++level) {
        const std::size_t digits = digitsEnd(s, from);
        if (level > 0) out += " Punkt ";
        appendCardinal(out, digitValue(s, from, digits));
        from = digits + 1;
    }
    if (stop) out += '.';
    return end;
}

}  // namespace vk::speechlib::normalizer
