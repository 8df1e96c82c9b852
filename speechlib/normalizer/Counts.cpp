/*
 * Turns digit patterns that are more than a plain number into German words: scores, month and
 * year, factors and products, numbers after a plus, and long or zero-led digit runs. Each try
 * function takes the position where its pattern starts and returns the position after what it
 * consumed, or 0 when the pattern is not there. They share small parsers for counts and factors,
 * and hand a number with a unit or an amount to the patterns of the other headers. Much of the
 * code is refusals, because times, dates and telephone numbers look alike.
 */
#include "speechlib/normalizer/Counts.h"

#include <algorithm>
#include <array>

#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"
#include "speechlib/normalizer/Quantities.h"
#include "speechlib/normalizer/Times.h"
#include "speechlib/normalizer/Years.h"

namespace vk::speechlib::normalizer {
namespace {

struct MonthAbbreviation {
    Text written;
    unsigned month;
};

#include "speechlib/normalizer/Months.inc"
#include "speechlib/normalizer/ScoreWords.inc"

// After "48x" these make it a speed ("48x und schneller"), not a count of times.
constexpr auto kConjunctions = std::to_array<Text>({"und", "oder", "bzw", "sowie"});

// The word after the blanks at i in small letters (ASCII folded), or empty.
Word wordAfter(Text s, std::size_t i) {
    Word word;
    const std::size_t p = skipBlanks(s, i);
    // Without a blank the word is glued to what precedes it and does not count.
    if (p == i) return word;
    const std::size_t end = letterWordEnd(s, p);
    if (end == p || end - p >= sizeof word.text) return word;
    for (std::size_t k = p; k < end; ++k) {
        const char c = s[k];
        word.text[word.size++] = isAsciiUpper(c) ? static_cast<char>(c | 0x20) : c;
    }
    return word;
}

// A number of one or more digits at i, a lone "0" or none before it; its end, or 0.
std::size_t countEnd(Text s, std::size_t i, std::size_t longest) {
    const std::size_t end = digitsEnd(s, i);
    // With a limit of 2, "0" and "12" pass, while "05" and "123" do not.
    if (end == i || end - i > longest || (s[i] == '0' && end - i > 1)) return 0;
    return end;
}

// A factor of a product: "24", "1,5".
bool parseFactor(Text s, std::size_t i, Decimal* out) {
    Decimal d;
    if (!parseInteger(s, i, &d.integer)) return false;
    d.end = d.integer.end;
    // The comma belongs to the number only when a digit follows, so in "24, dann" it stays
    // outside. Without a fraction, fractionBegin is not set, which tryTimes relies on.
    if (d.end + 1 < s.size() && s[d.end] == ',' && isDigit(s[d.end + 1])) {
        d.fractionBegin = d.end + 1;
        d.end = digitsEnd(s, d.fractionBegin);
    }
    *out = d;
    return true;
}

// The sign between two factors after `end`: "x" glued or between blanks, "×" either way; the
// start of the next factor, or 0.
std::size_t nextFactor(Text s, std::size_t end) {
    const std::size_t p = skipBlanks(s, end);
    std::size_t after = 0;
    if (startsWith(s, p, "\u00D7")) {
        after = skipBlanks(s, p + 2);
    } else if (startsWith(s, p, "x")) {
        after = skipBlanks(s, p + 1);
        // The two tests must agree: in "24x 36" no blank stands before the sign but one after it,
        // so they differ and the product is refused.
        if ((p == end) != (after == p + 1)) return 0;  // "24x36" or "24 x 36", not "24x 36"
    } else {
        return 0;
    }
    return after < s.size() && isDigit(s[after]) ? after : 0;
}

// The last factor and what follows it: "36 cm", "36 mm", "36".
std::size_t appendLastFactor(Text s, std::size_t i, std::string& out) {
    std::string words;
    // Units come before the bare number so that "36 cm" is taken whole. The scratch string is
    // cleared before each try, which keeps leftovers of a failed pattern out of the result.
    for (const Pattern pattern : {tryUnit, tryQuantity}) {
        words.clear();
        if (const std::size_t end = pattern(s, i, words)) {
            out += words;
            return end;
        }
    }
    Decimal d;
    if (!parseFactor(s, i, &d) || !numberEndsAt(s, d.end)) return 0;
    appendDecimal(out, s, d);
    return d.end;
}

// Nothing but a blank, an opening bracket or quote before i: not "0-10:2", "\\000".
bool standsFree(Text s, std::size_t i) {
    if (i == 0) return true;
    const char c = s[i - 1];
    // Bytes from 0x80 up pass because typographic quotes such as the German low one end in such a
    // byte.
    return static_cast<unsigned char>(c) >= 0x80 || c == ' ' || c == '\t' || isLineBreak(c) ||
           c == '(' || c == '"' || c == '\'';
}

}  // namespace

std::size_t tryScore(Text s, std::size_t i, std::string& out) {
    const std::size_t aEnd = countEnd(s, i, 2);
    if (aEnd == 0 || aEnd + 1 >= s.size() || s[aEnd] != ':' || !standsFree(s, i)) return 0;
    const std::size_t b = aEnd + 1;
    const std::size_t bEnd = countEnd(s, b, 3);
    // A second colon means a longer form such as "10:20:30". Since countEnd refuses a leading
    // zero, "20:05" also leaves here.
    if (bEnd == 0 || !numberEndsAt(s, bEnd) || (bEnd < s.size() && s[bEnd] == ':')) return 0;
    const unsigned first = digitValue(s, i, aEnd);
    const unsigned second = digitValue(s, b, bEnd);
    if (uhrAfter(s, bEnd) != 0) return 0;
    // Minutes have two digits and go up to 59, so "2:1", "1:100" and "3:75" cannot be times and
    // need no further evidence. "20:15" can be one: it is a score only with a score word beside it
    // and no time word before it.
    const bool noTime = bEnd - b != 2 || second > 59;
    if (!noTime) {
        const Word before = wordOrAbbreviationBefore(s, i);
        if (oneOf(before.view(), kTimeWordsBefore) ||
            (!oneOf(before.view(), kScoreWordsBefore) &&
             !oneOf(wordAfter(s, bEnd).view(), kScoreWordsAfter)))
            return 0;
    }
    appendCardinal(out, first);
    out += " zu ";
    appendCardinal(out, second);
    return bEnd;
}

std::size_t tryMonthYear(Text s, std::size_t i, std::string& out) {
    const std::size_t monthEnd = digitsEnd(s, i);
    if (monthEnd - i > 2 || monthEnd + 1 >= s.size() || s[monthEnd] != '/') return 0;
    // A slash before the month, or after the year as tested below, marks part of a longer chain
    // such as "1/12/2024".
    if (i > 0 && s[i - 1] == '/') return 0;
    const unsigned month = digitValue(s, i, monthEnd);
    const std::size_t yearEnd = digitsEnd(s, monthEnd + 1);
    const unsigned year = digitValue(s, monthEnd + 1, yearEnd);
    // The range test also guards the table index below: "03/2024" gives month 3 and reads
    // kMonths[2].
    if (month < 1 || month > 12 || !isYear(year, yearEnd - monthEnd - 1) ||
        !numberEndsAt(s, yearEnd) || startsWith(s, yearEnd, "/"))
        return 0;
    out += kMonths[month - 1];
    out += ' ';
    appendYear(out, year);
    return yearEnd;
}

std::size_t tryTimes(Text s, std::size_t i, std::string& out) {
    const std::size_t digits = digitsEnd(s, i);
    // A cheap look at the byte after the digits, as most numbers are not followed by a factor
    // sign, blank or comma. 0xC3 is the first byte of "×".
    if (digits >= s.size() || Text("x ,\t\xC2\xC3").find(s[digits]) == Text::npos) return 0;
    Decimal first;
    if (!parseFactor(s, i, &first) || first.end >= s.size()) return 0;
    if (first.integer.value == 0 && first.fractionBegin == 0) return 0;  // "0x1F"
    const std::size_t x = first.end;
    // Only a glued "x" that ends its word gets in here; "24x36" and "24 x 36" go on to the product
    // below.
    if (s[x] == 'x' && !wordCharAt(s, x + 1)) {
        // "2x täglich": times, before a word in small letters.
        const std::size_t p = skipBlanks(s, x + 1);
        if (first.fractionBegin != 0 || p == x + 1 || !letterAt(s, p) || upperAt(s, p) ||
            oneOf(wordAfter(s, x + 1).view(), kConjunctions))
            return 0;
        // One has its own form, "einmal"; other counts glue "mal" to the cardinal. The blank after
        // the "x" is not consumed.
        if (first.isOne()) {
            out += "einmal";
        } else {
            appendCardinal(out, first.integer.value);
            out += "mal";
        }
        return x + 1;
    }
    std::size_t next = nextFactor(s, first.end);
    if (next == 0) return 0;
    appendDecimal(out, s, first);
    // The counter includes the factor being read, so the search for another sign stops at the
    // fourth. In "24 x 36 cm" the 24 is already written, 36 has no sign after it, and
    // appendLastFactor reads it again from its start to take the unit along.
    for (int factors = 2;; ++factors) {
        Decimal factor;
        if (!parseFactor(s, next, &factor)) return 0;
        const std::size_t after = factors < 4 ? nextFactor(s, factor.end) : 0;
        out += " mal ";
        if (after == 0) return appendLastFactor(s, next, out);
        appendDecimal(out, s, factor);
        next = after;
    }
}

std::size_t tryPlusNumber(Text s, std::size_t i, std::string& out) {
    const std::size_t p = i + 1;
    if (s[i] != '+' || p >= s.size() || !isDigit(s[p]) || s[p] == '0') return 0;
    Decimal number;
    // More than six digits without grouping are not read as a quantity.
    if (!parseFactor(s, p, &number) || (!number.integer.grouped && number.integer.end - p > 6))
        return 0;
    // Another group of digits: a telephone number.
    const std::size_t e = number.end;
    if (e + 1 < s.size() && (s[e] == ' ' || s[e] == '/' || s[e] == '-') && isDigit(s[e + 1]))
        return 0;
    std::string words;
    std::size_t end = 0;
    // The first pattern that matches wins, so the order matters: an amount or unit must be tried
    // before the plain number, which would stop short of it.
    for (const Pattern pattern : {tryAmount, tryUnit, tryQuantity, tryScaled, tryNumber}) {
        words.clear();
        if ((end = pattern(s, p, words)) != 0) break;
    }
    // No pattern took it, so the number is said by itself, provided nothing glued to it continues
    // it.
    if (end == 0) {
        if (!numberEndsAt(s, e)) return 0;
        words.clear();
        appendDecimal(words, s, number);
        end = e;
    }
    out += "plus ";
    out += words;
    return end;
}

std::size_t tryDigitNumber(Text s, std::size_t i, std::string& out) {
    const std::size_t end = digitsEnd(s, i);
    const std::size_t length = end - i;
    if (!numberEndsAt(s, end)) return 0;
    if (length >= 16 && length <= 80) {
        // Groups of three are counted from the left, so the last may be shorter: 16 digits make
        // five groups and a single digit. Zeros that lead a group are said one by one, "012" as
        // "null" and then 12; the loop stops before the last digit, so "000" still leaves one for
        // appendCardinal.
        for (std::size_t g = i; g < end; g += 3) {
            if (g != i) out += ", ";
            const std::size_t groupEnd = std::min(end, g + 3);
            std::size_t k = g;
            for (; k + 1 < groupEnd && s[k] == '0'; ++k) out += "null ";
            appendCardinal(out, digitValue(s, k, groupEnd));
        }
        return end;
    }
    // Other runs are taken only with a leading zero, which a cardinal would lose; a lone "0" is
    // not one of them.
    if (s[i] != '0' || length < 2) return 0;
    if (!standsFree(s, i)) return 0;
    // Digits after a hyphen or slash make it part of a larger form, as in "030-1234".
    if (end + 1 < s.size() && (s[end] == '-' || s[end] == '/') && isDigit(s[end + 1])) return 0;
    if (uhrAfter(s, end) != 0) return 0;
    // "05 €", "05 km": left as they are.
    std::size_t after = 0;
    const std::size_t p = skipBlanks(s, end);
    if (currencyAt(s, p, false, &after) != nullptr || unitAt(s, p, &after) != nullptr) return 0;
    appendDigitWords(out, s.substr(i, length));
    return end;
}

}  // namespace vk::speechlib::normalizer
