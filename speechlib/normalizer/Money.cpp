/*
 * Reads amounts of money on either side of a currency and writes them as German words. Both entry
 * points parse the number with parseAmount, look for a scale such as "Mio." and then choose
 * between appendScaled and appendAmount. After the number the currency is found last, before it
 * first, which decides when the rule for a full stop before cents can be applied. Nothing is
 * appended until the whole amount is accepted, so a return of 0 leaves out untouched.
 */
#include "speechlib/normalizer/Money.h"

#include <array>
#include <cstdint>

#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/Currencies.inc"

// Whether a byte begins one of the currencies: most places hold none.
constexpr auto kCurrencyFirstBytes = [] {
    std::array<bool, 256> first{};
    for (const Currency& c : kCurrencies) first[static_cast<unsigned char>(c.written[0])] = true;
    return first;
}();

// After parseAmount either hasCents or number.fractionBegin may be set, not both: "5,50" has 50
// cents, "5,5" a fraction. "5,00" has hasCents set with cents 0. Before a scale the callers turn
// cents back into a fraction.
struct Amount {
    Decimal number;
    unsigned cents = 0;
    bool hasCents = false;
    std::size_t end = 0;
};

// "5", "1.234", "5,50", "5,--", "5,-", "5,–", "12.50" (where `dotCents`), "5,5".
bool parseAmount(Text s, std::size_t i, bool dotCents, Amount* out) {
    Amount amount;
    if (!parseInteger(s, i, &amount.number.integer)) return false;
    std::size_t end = amount.number.integer.end;
    const bool comma = end < s.size() && s[end] == ',';
    // A grouped number takes no cents after a full stop: in "1.234" the stop has already been read
    // as a thousands separator.
    const bool dot = dotCents && !amount.number.integer.grouped && end < s.size() && s[end] == '.';
    if (comma || dot) {
        const std::size_t centsEnd = digitsEnd(s, end + 1);
        // Two digits after the separator put centsEnd at end + 3, the separator itself being one
        // byte: "5,50" has end 1 and centsEnd 4.
        if (centsEnd == end + 3) {
            amount.cents = digitValue(s, end + 1, centsEnd);
            amount.hasCents = true;
            end = centsEnd;
        } else if (centsEnd != end + 1) {
            // One digit, or three and more, after a full stop is no amount at all, while after a
            // comma it is a decimal.
            if (!comma) return false;
            amount.number.fractionBegin = end + 1;  // "5,5 €": a decimal
            end = centsEnd;
        } else if (!comma) {
        } else if (startsWith(s, end + 1, "--")) {
            // The double hyphen is tried before the single one, which would match its first half
            // and leave a hyphen over. Each step is the comma plus the dash in bytes: 1 + 2 here,
            // 1 + 3 for the longer dashes in UTF-8, 1 + 1 for one hyphen.
            end += 3;
        } else if (startsWith(s, end + 1, "\u2013") || startsWith(s, end + 1, "\u2014")) {
            end += 4;
        } else if (startsWith(s, end + 1, "-")) {
            end += 2;
        }
    }
    if (!numberEndsAt(s, end)) return false;
    amount.number.end = end;
    amount.end = end;
    *out = amount;
    return true;
}

void appendAmount(std::string& out, Text s, const Amount& amount, const Currency& currency) {
    if (amount.number.fractionBegin != 0) {
        appendDecimal(out, s, amount.number);
        out += ' ';
        out += currency.name;
        return;
    }
    const std::uint64_t units = amount.number.integer.value;
    // Below one whole unit only the small name is said: "0,50" becomes "fünfzig" and that name.
    // With no cents either, the zero is spoken: "null" and the main name.
    if (units == 0 && amount.cents != 0) {
        appendCardinal(out, amount.cents, One::Masculine);
        out += ' ';
        out += currency.small;
        return;
    }
    appendCardinal(out, units, One::Masculine);
    out += ' ';
    out += currency.name;
    // The cents follow the name without a name of their own, "fünf Euro fünfzig"; ",00" is not
    // spoken.
    if (amount.cents != 0) {
        out += ' ';
        appendCardinal(out, amount.cents);
    }
}

}  // namespace

// The flags of all prefix currencies are merged by byte. "€" is E2 82 AC in UTF-8, so E2 gets
// FirstByte and 82 SecondByte. A first byte of one currency with the second of another passes as
// well, so a hit only means that currencyAt has to look.
const std::array<unsigned char, 256> kCurrencyBeforeBytes = [] {
    std::array<unsigned char, 256> bytes{};
    for (const Currency& c : kCurrencies) {
        if (!c.before) continue;
        bytes[static_cast<unsigned char>(c.written[0])] |= FirstByte;
        if (c.written.size() == 1) {
            bytes[static_cast<unsigned char>(c.written[0])] |= OneByteSign;
        } else {
            bytes[static_cast<unsigned char>(c.written[1])] |= SecondByte;
        }
    }
    return bytes;
}();

const Currency* currencyAt(Text s, std::size_t i, bool before, std::size_t* end) {
    if (i >= s.size() || !kCurrencyFirstBytes[static_cast<unsigned char>(s[i])]) return nullptr;
    for (const Currency& c : kCurrencies) {
        if (!(before ? c.before : c.after) || s[i] != c.written[0] || !startsWith(s, i, c.written))
            continue;
        const std::size_t e = i + c.written.size();
        // A currency written in letters must not run on into a word, but a digit may follow, as in
        // "EUR5". The end is set only on a match.
        if (isAsciiLetter(c.written.back()) && letterAt(s, e)) continue;
        *end = e;
        return &c;
    }
    return nullptr;
}

std::size_t tryAmount(Text s, std::size_t i, std::string& out) {
    Amount amount;
    // The currency is not known yet, so cents after a full stop are accepted for now and checked
    // against its dotCents below.
    if (!parseAmount(s, i, true, &amount)) return 0;
    std::size_t p = skipBlanks(s, amount.end);
    std::size_t scaleEnd = 0;
    const Scale* scale = scaleAt(s, p, &scaleEnd);
    if (scale != nullptr) {
        // "2,50 Mio. €": two decimals before a scale are no cents.
        if (amount.hasCents && s[amount.number.integer.end] != ',') return 0;
        // The digits read as cents become decimals again: "2,50 Mio. €" is said "zwei Komma fünf
        // null Millionen" and the name.
        if (amount.hasCents) amount.number.fractionBegin = amount.number.integer.end + 1;
        p = skipBlanks(s, scaleEnd);
    }
    std::size_t end = 0;
    const Currency* currency = currencyAt(s, p, false, &end);
    if (currency == nullptr) return 0;
    // A full stop before cents only where that currency writes it.
    if (amount.hasCents && !currency->dotCents && s[amount.number.integer.end] == '.') return 0;
    if (scale != nullptr) {
        appendScaled(out, s, amount.number, *scale);
        out += ' ';
        out += currency->name;
    } else {
        appendAmount(out, s, amount, *currency);
    }
    return end;
}

std::size_t tryPrefixAmount(Text s, std::size_t i, std::string& out) {
    std::size_t signEnd = 0;
    const Currency* currency = currencyAt(s, i, true, &signEnd);
    if (currency == nullptr || wordCharBefore(s, i)) return 0;
    const std::size_t begin = skipBlanks(s, signEnd);
    Amount amount;
    if (begin >= s.size() || !isDigit(s[begin]) ||
        !parseAmount(s, begin, currency->dotCents, &amount))
        return 0;
    std::size_t scaleEnd = 0;
    const Scale* scale = scaleAt(s, skipBlanks(s, amount.end), &scaleEnd);
    // The scale must be set apart by a blank here; otherwise the amount ends at its number and the
    // text after it stays unread.
    if (scale != nullptr && skipBlanks(s, amount.end) > amount.end &&
        !(amount.hasCents && s[amount.number.integer.end] != ',')) {
        if (amount.hasCents) amount.number.fractionBegin = amount.number.integer.end + 1;
        appendScaled(out, s, amount.number, *scale);
        out += ' ';
        out += currency->name;
        return scaleEnd;
    }
    appendAmount(out, s, amount, *currency);
    return amount.end;
}

}  // namespace vk::speechlib::normalizer
