#pragma once
// Web and mail addresses: "www.beispiel.de", "https://www.beispiel.de/seite", "beispiel.de",
// "max.muster@mail.de", said the way Germans say them ("w w w Punkt beispiel Punkt d e", "ätt"
// for "@"). Domains and signs are listed in AddressWords.inc.
#include <cstddef>
#include <string>

#include "speechlib/normalizer/Scan.h"

namespace vk::speechlib::normalizer {

inline bool isAddressChar(char c) {
    if (isAsciiLetter(c) || isDigit(c)) return true;
    switch (c) {
        case '.':
        case '_':
        case '-':
        case '@':
        case '/':
        case ':':
        case '~':
        case '?':
        case '=':
        case '&':
        case '#':
        case '%':
        case '+': return true;
        default: return false;
    }
}

// i is at a word: the address that starts there.
std::size_t tryAddress(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
