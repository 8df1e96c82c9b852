/*
 * Reads a number together with the unit, currency or "Tsd." beside it and appends the German words
 * for both. Both entry points parse into a Number, which keeps what money needs beyond the value:
 * whether there are two decimals, or a dash in their place. After a number, currencies are tried
 * before units, and appendMoney speaks the old currencies and those of Money alike through
 * MoneyWords. Nothing is appended until the pattern has matched, so a return of 0 leaves `out` as
 * it was.
 */
#include "speechlib/normalizer/Quantities.h"

#include <array>
#include <cstdint>

#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"

namespace vk::speechlib::normalizer {
namespace {

struct OldCurrency {
    Text written;
    // May also stand before its number. Rows without it are skipped by tryOldPrefixAmount; after a
    // number every row is tried.
    bool before;
    Text singular;
    Text plural;
    Gender gender;
    // The word for the hundredths. When it is empty, "5,50" is read as a decimal number, not as
    // units and hundredths.
    Text small;
};

#include "speechlib/normalizer/Quantities.inc"

// Built from both tables at compile time, so a new row is covered without a change here. A byte
// that begins no row spares tryQuantity the linear searches. Every `written` must have at least
// one byte.
constexpr auto kFirstBytes = [] {
    std::array<bool, 256> first{};
    for (const Unit& unit : kMoreUnits) first[static_cast<unsigned char>(unit.written[0])] = true;
    for (const OldCurrency& c : kOldCurrencies)
        first[static_cast<unsigned char>(c.written[0])] = true;
    first[static_cast<unsigned char>('T')] = true;  // "Tsd."
    return first;
}();

// Words before a number that make a single capital after it a name: "Kapitel 5 A".
constexpr auto kLetterNamers = std::to_array<Text>({
    "kapitel", "typ",   "gruppe", "klasse", "seite", "anhang", "abschnitt", "teil",  "nr",
    "band",    "raum",  "zimmer", "haus",   "gleis", "stufe",  "block",     "halle", "linie",
    "note",    "reihe", "spalte", "zeile",  "feld",  "punkt",  "aufgabe",   "frage", "version",
});

// A number of money or measure: "5", "1.234", "5,50", "5,5", "5,-", "5,--".
struct Number {
    Decimal decimal;
    bool cents = false;  // two decimals
};

// Dash forms move the end past the dash but leave fractionBegin at 0; tryQuantity tells "5,-" from
// "5" by that difference.
bool parseNumber(Text s, std::size_t i, Number* out) {
    Number n;
    if (!parseInteger(s, i, &n.decimal.integer)) return false;
    std::size_t end = n.decimal.integer.end;
    if (end + 1 < s.size() && s[end] == ',' && isDigit(s[end + 1])) {
        n.decimal.fractionBegin = end + 1;
        end = digitsEnd(s, end + 1);
        // Exactly two digits: "5,50" counts as cents, "5,5" and "5,500" do not.
        n.cents = end == n.decimal.fractionBegin + 2;
    } else if (startsWith(s, end, ",--")) {
        end += 3;
    } else if (startsWith(s, end, ",\u2013") || startsWith(s, end, ",\u2014")) {
        // The comma is one byte and either dash three in UTF-8.
        end += 4;
    } else if (startsWith(s, end, ",-") && !wordCharAt(s, end + 2)) {
        end += 2;
    }
    // The branch for ",--" does not look at what follows, so "5,--3" is turned down here.
    if (end < s.size() && isDigit(s[end])) return false;
    n.decimal.end = end;
    *out = n;
    return true;
}

// The common form of an old currency and one from Money; the texts are views into their tables.
struct MoneyWords {
    Text singular;
    Text plural;
    Gender gender;
    Text small;
};

// i is where the amount begins in s; oneBefore looks at the words before it to choose the form of
// "ein".
void appendMoney(std::string& out, Text s, std::size_t i, const Number& n, const MoneyWords& m) {
    const Decimal& d = n.decimal;
    // One decimal, three or more, or a currency without hundredths: the number is read with its
    // decimals, and the plural follows.
    if (d.fractionBegin != 0 && !(n.cents && !m.small.empty())) {
        appendDecimal(out, s, d);
        out += ' ';
        out += m.plural;
        return;
    }
    const std::uint64_t units = d.integer.value;
    const unsigned cents = n.cents ? digitValue(s, d.fractionBegin, d.end) : 0;
    // "0,50" names only the hundredths: fifty and m.small. "0,00" has no cents either and goes on
    // below as zero with the plural.
    if (units == 0 && cents != 0) {
        if (cents == 1) {
            out += oneBefore(s, i, Gender::Masculine);
        } else {
            appendCardinal(out, cents);
        }
        out += ' ';
        out += m.small;
        return;
    }
    if (units == 1) {
        out += oneBefore(s, i, m.gender);
    } else {
        appendCardinal(out, units);
    }
    out += ' ';
    out += units == 1 ? m.singular : m.plural;
    // The hundredths after whole units are a bare number: "5,50" gives five, the plural, fifty,
    // without m.small.
    if (cents != 0) {
        out += ' ';
        appendCardinal(out, cents);
    }
}

const OldCurrency* oldCurrencyAt(Text s, std::size_t i, bool before, std::size_t* end) {
    for (const OldCurrency& c : kOldCurrencies) {
        if ((before && !c.before) || !startsWith(s, i, c.written)) continue;
        const std::size_t e = i + c.written.size();
        // A form that ends in a full stop is closed by it; others must not run on into a longer
        // word, so "DM" is not found in "DMX".
        if (c.written.back() != '.' && wordCharAt(s, e)) continue;
        *end = e;
        return &c;
    }
    return nullptr;
}

MoneyWords wordsOf(const OldCurrency& c) { return {c.singular, c.plural, c.gender, c.small}; }

// The full stop of an abbreviation stays only where the sentence ends with it.
void keepFullStop(std::string& out, Text s, Text written, std::size_t end) {
    // With false, only the end of the line or text counts as a sentence end; a capital after the
    // abbreviation does not, since nouns have one too.
    if (written.back() == '.' && endsSentence(s, end, false)) out += '.';
}

// "10 Tsd.", "2,5 Tsd. Euro": p is at "Tsd.".
std::size_t thousands(Text s, std::size_t i, const Number& n, std::size_t p, std::string& out) {
    const std::size_t end = p + 4;
    if (letterAt(s, end)) return 0;
    const Decimal& d = n.decimal;
    // Dividing the limit, not multiplying the value, keeps the product within kMaxNumberWithWords
    // without overflow. "10 Tsd." becomes the cardinal 10000, while "2,5 Tsd." keeps its decimals
    // and gets the word "tausend" below.
    if (d.fractionBegin == 0 && d.integer.value <= kMaxNumberWithWords / 1000) {
        appendCardinal(out, d.integer.value * 1000);
    } else if (d.end == d.integer.end || d.fractionBegin != 0) {
        appendDecimal(out, s, d);
        out += " tausend";
    } else {
        return 0;
    }
    // A currency after "Tsd." is read in the same step, because its plural depends on this number:
    // "10 Tsd. Euro".
    const std::size_t q = skipBlanks(s, end);
    std::size_t currencyEnd = 0;
    if (const Currency* c = currencyAt(s, q, false, &currencyEnd)) {
        out += ' ';
        out += c->name;
        return currencyEnd;
    }
    if (const OldCurrency* c = oldCurrencyAt(s, q, false, &currencyEnd)) {
        out += ' ';
        out += c->plural;
        keepFullStop(out, s, c->written, currencyEnd);
        return currencyEnd;
    }
    (void)i;
    keepFullStop(out, s, "Tsd.", end);
    return end;
}

// The first row that fits wins; unitEndsAt is what keeps a short unit from matching the start of a
// longer word.
const Unit* moreUnitAt(Text s, std::size_t i, std::size_t* end) {
    for (const Unit& unit : kMoreUnits) {
        if (!startsWith(s, i, unit.written)) continue;
        const std::size_t e = i + unit.written.size();
        if (!unitEndsAt(s, e)) continue;
        *end = e;
        return &unit;
    }
    return nullptr;
}

}  // namespace

std::size_t tryQuantity(Text s, std::size_t i, std::string& out) {
    Number n;
    if (!parseNumber(s, i, &n)) return 0;
    const std::size_t p = skipBlanks(s, n.decimal.end);
    if (p >= s.size()) return 0;
    const bool glued = p == n.decimal.end;
    // A dash stood in place of the decimals: the end moved past the integer, yet there is no
    // fraction.
    const bool dashed = n.decimal.end != n.decimal.integer.end && n.decimal.fractionBegin == 0;
    const unsigned char first = static_cast<unsigned char>(s[p]);
    std::size_t end = 0;
    if (!glued && startsWith(s, p, "Tsd.") && !dashed) return thousands(s, i, n, p, out);
    if (kFirstBytes[first]) {
        if (const OldCurrency* c = oldCurrencyAt(s, p, false, &end)) {
            appendMoney(out, s, i, n, wordsOf(*c));
            keepFullStop(out, s, c->written, end);
            return end;
        }
    }
    // Letters glued to the number, as in "50EUR", count as a currency only when the word ends with
    // them. The name serves as both singular and plural.
    if (glued && isAsciiLetter(s[p])) {
        const Currency* c = currencyAt(s, p, false, &end);
        if (c != nullptr && !wordCharAt(s, end)) {
            appendMoney(out, s, i, n, {c->name, c->name, Gender::Masculine, c->small});
            return end;
        }
    }
    // From here on only units are left, and the dash forms belong to money: "5,- DM" is read
    // above, "5,- km" is not read at all.
    if (dashed) return 0;
    const Unit* unit = nullptr;
    if (glued && isAsciiLetter(s[p])) {
        // Measures reads the units after a blank; glued, one of two or more letters.
        unit = unitAt(s, p, &end);
        if (unit == nullptr && kFirstBytes[first]) unit = moreUnitAt(s, p, &end);
        if (unit != nullptr && unit->written.size() < 2) return 0;
    } else if (kFirstBytes[first]) {
        unit = moreUnitAt(s, p, &end);
        // "Kapitel 5 A" names a part, so a single letter after such a word is no unit. The word
        // before arrives in lower case, which is why kLetterNamers is written that way.
        if (unit != nullptr && unit->written.size() == 1 && isAsciiLetter(unit->written[0]) &&
            oneOf(wordOrAbbreviationBefore(s, i).view(), kLetterNamers))
            return 0;
    }
    if (unit == nullptr) return 0;
    // "1,0" is not one: it has a fraction, so it is read as a decimal and the unit is not told it
    // is single.
    if (n.decimal.isOne()) {
        out += oneBefore(s, i, unit->gender);
    } else {
        appendDecimal(out, s, n.decimal);
    }
    appendUnit(out, s, end, *unit, n.decimal.isOne());
    return end;
}

// The two spellings are compared first, so that the table is searched only where one of them
// stands.
std::size_t tryOldPrefixAmount(Text s, std::size_t i, std::string& out) {
    if (i + 1 >= s.size() || !((s[i] == 'D' && s[i + 1] == 'M') || startsWith(s, i, "\u00A5")))
        return 0;
    std::size_t signEnd = 0;
    const OldCurrency* c = oldCurrencyAt(s, i, true, &signEnd);
    if (c == nullptr || wordCharBefore(s, i)) return 0;
    const std::size_t begin = skipBlanks(s, signEnd);
    Number n;
    if (begin >= s.size() || !isDigit(s[begin]) || !parseNumber(s, begin, &n) ||
        !numberEndsAt(s, n.decimal.end))
        return 0;
    // i is the sign's position, not the number's: the word that decides the form of "ein" stands
    // before the sign. The currency is spoken after the number all the same.
    appendMoney(out, s, i, n, wordsOf(*c));
    return n.decimal.end;
}

}  // namespace vk::speechlib::normalizer
