#pragma once
// Money: amounts with a currency after or before them ("5,50 €", "€ 5,50", "$5", "12.50 CHF",
// "2 Mio. €"). The currencies are listed in Currencies.inc.
#include <array>
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

struct Currency {
    Text written;
    bool before;  // may stand before the number ("€ 5", "$5")
    bool after;   // may stand after it ("5 €", "5 Euro")
    Text name;
    Text small;     // the name of its hundredth
    bool dotCents;  // "$12.50" has cents after a full stop
};

// What the bytes of the currencies written before a number ("€", "$", "EUR", "sFr.") are:
// prefix amounts are looked for only where one may begin.
enum CurrencyByte : unsigned char {
    FirstByte = 1,    // the first byte of one
    OneByteSign = 2,  // the whole of one ("$")
    SecondByte = 4,   // the second byte of one
};
extern const std::array<unsigned char, 256> kCurrencyBeforeBytes;

inline unsigned currencyBeforeByte(char c) {
    return kCurrencyBeforeBytes[static_cast<unsigned char>(c)];
}

// A currency written before a number may begin with the byte `c`.
inline bool mayBeginCurrencyBefore(char c) { return (currencyBeforeByte(c) & FirstByte) != 0; }

// The same with the byte after it: most words begin none ("EUR" but not "Es").
inline bool mayBeginCurrencyBefore(Text s, std::size_t i) {
    const unsigned first = currencyBeforeByte(s[i]);
    return (first & OneByteSign) != 0 || ((first & FirstByte) != 0 && i + 1 < s.size() &&
                                          (currencyBeforeByte(s[i + 1]) & SecondByte) != 0);
}

// The currency at i, standing before or after a number.
const Currency* currencyAt(Text s, std::size_t i, bool before, std::size_t* end);

// "5,50 €", "12,99 EUR", "3,20 Euro", "12.50 CHF", "2 Mio. €", "1,5 Mrd. Euro".
std::size_t tryAmount(Text s, std::size_t i, std::string& out);

// "€ 5,50", "EUR 12,99", "$5", "£3,50", "CHF 12.50", "€2 Millionen"; i is at the currency.
std::size_t tryPrefixAmount(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
