/*
 * Reads fractions as German words, alone ("3/4") or after a whole number ("2 3/4"), and takes a
 * unit after them along. tryFraction first tries a bare fraction at i, then a whole number with a
 * fraction behind it; parseFraction checks both, and withUnit gives the final position. It returns
 * 0 with out untouched when neither fits, as nothing is appended before the parse has succeeded.
 */
#include "speechlib/normalizer/Fractions.h"

#include <array>

#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {
namespace {

struct FractionWord {
    unsigned denominator;
    Text word;
};

#include "speechlib/normalizer/FractionWords.inc"

// The denominator's word: "drittel", "viertel"; empty for those not read as fractions.
Text fractionWord(unsigned denominator) {
    for (const FractionWord& f : kFractionWords)
        if (f.denominator == denominator) return f.word;
    return {};
}

// The end is the position after the last byte of the fraction, before blanks and unit.
struct Fraction {
    unsigned numerator = 0;
    unsigned denominator = 0;
    std::size_t end = 0;
};

// "3/4" or "¾" at i. Only proper fractions: "24/7" and "3/2" may mean something else.
bool parseFraction(Text s, std::size_t i, Fraction* out) {
    // Each of the three signs takes two bytes in UTF-8, hence i + 2.
    if (startsWith(s, i, "\u00BD")) {
        *out = {1, 2, i + 2};
    } else if (startsWith(s, i, "\u00BC")) {
        *out = {1, 4, i + 2};
    } else if (startsWith(s, i, "\u00BE")) {
        *out = {3, 4, i + 2};
    } else {
        const std::size_t numeratorEnd = digitsEnd(s, i);
        if (numeratorEnd == i || numeratorEnd - i > 2 || s[i] == '0' ||
            !startsWith(s, numeratorEnd, "/"))
            return false;
        const std::size_t denominatorEnd = digitsEnd(s, numeratorEnd + 1);
        // The difference counts the slash too, so the denominator may have up to four digits.
        if (denominatorEnd == numeratorEnd + 1 || denominatorEnd - numeratorEnd > 5) return false;
        *out = {digitValue(s, i, numeratorEnd), digitValue(s, numeratorEnd + 1, denominatorEnd),
                denominatorEnd};
        // Refuses "1/02" and, with equal or larger numerators, "4/4" or "24/7". The result is
        // already stored by now, so it counts only when true is returned.
        if (s[numeratorEnd + 1] == '0' || out->numerator >= out->denominator) return false;
        // A second slash or a hyphen points to a date or a code: "1/2/2003".
        if (out->end < s.size() && (s[out->end] == '/' || s[out->end] == '-')) return false;
    }
    return !fractionWord(out->denominator).empty() && numberEndsAt(s, out->end);
}

void appendFraction(std::string& out, const Fraction& f) {
    // The masculine form gives "ein", not "eins", before the fraction's word.
    appendCardinal(out, f.numerator, One::Masculine);
    out += ' ';
    out += fractionWord(f.denominator);
    if (f.denominator == 2 && f.numerator > 1) out += 'e';  // "drei halbe"
}

// A unit after a fraction: "1/2 TL" -> "ein halb Teelöffel", "1 1/2 h" -> "... Stunden".
std::size_t withUnit(Text s, std::size_t end, bool singular, std::string& out) {
    const std::size_t p = skipBlanks(s, end);
    std::size_t unitEnd = 0;
    // A unit counts only after a blank; without one the fraction ends where it was.
    const Unit* unit = p > end ? unitAt(s, p, &unitEnd) : nullptr;
    if (unit == nullptr) return end;
    appendUnit(out, s, unitEnd, *unit, singular);
    return unitEnd;
}

}  // namespace

std::size_t tryFraction(Text s, std::size_t i, std::string& out) {
    Fraction fraction;
    if (parseFraction(s, i, &fraction)) {
        appendFraction(out, fraction);
        return withUnit(s, fraction.end, true, out);
    }
    const std::size_t wholeEnd = digitsEnd(s, i);
    // The whole has at most three digits and no leading zero, though a single "0" is let through.
    if (wholeEnd - i > 3 || (s[i] == '0' && wholeEnd - i > 1)) return 0;
    std::size_t p = wholeEnd;
    if (startsWith(s, p, " ")) {
        ++p;
        if (!isDigit(s[p])) return 0;
    } else if (!startsWith(s, p, "\u00BD") && !startsWith(s, p, "\u00BC") &&
               !startsWith(s, p, "\u00BE")) {
        return 0;
    }
    if (!parseFraction(s, p, &fraction)) return 0;
    const unsigned whole = digitValue(s, i, wholeEnd);
    // A half is glued to the whole: "2 1/2" gives "zwei" and "einhalb", so "zweieinhalb". From 20
    // on a blank comes between.
    if (fraction.numerator == 1 && fraction.denominator == 2) {
        // "eineinhalb", "zweieinhalb"; after "-zig" the engine reads a glued [g].
        appendCardinal(out, whole, One::Masculine);
        if (whole >= 20) out += ' ';
        out += "einhalb";
    } else {
        // Other fractions are joined with "und": "2 3/4" becomes "zwei und drei viertel".
        appendCardinal(out, whole);
        out += " und ";
        appendFraction(out, fraction);
    }
    // After a whole number the unit is not forced into the singular, unlike after a bare fraction.
    return withUnit(s, fraction.end, false, out);
}

}  // namespace vk::speechlib::normalizer
