/*
 * Reads groups of digits as a telephone number and appends each digit as a word, with ", " between
 * groups. Both entry points share tryPhone, which first collects the groups, then decides, and
 * writes last. A plus sign is enough evidence; without one, a dialling code or a listed word
 * before the number is needed.
 */
#include "speechlib/normalizer/TelephoneNumbers.h"

#include <array>

#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/PhoneWords.inc"

// The digit groups at i, said digit by digit; `plus`: after a "+", so surely a number.
std::size_t tryPhone(Text s, std::size_t i, std::string& out, bool plus) {
    std::size_t groups[8][2];
    std::size_t count = 0;
    std::size_t digits = 0;
    std::size_t p = i;
    for (;;) {
        const std::size_t e = digitsEnd(s, p);
        if (e == p || e - p > 12) return 0;
        groups[count][0] = p;
        groups[count][1] = e;
        ++count;
        digits += e - p;
        // A separator counts only with a digit right behind it, so "030 / 12" ends after "030".
        if (count == 8 || e + 1 >= s.size() || !isDigit(s[e + 1]) ||
            (s[e] != ' ' && s[e] != '/' && s[e] != '-'))
            break;
        p = e + 1;
    }
    const std::size_t end = groups[count - 1][1];
    if (digits > 20 || !numberEndsAt(s, end) || (end < s.size() && s[end] == '-')) return 0;
    // "0171/1234567" passes: four digits first, eleven in all. An unbroken number needs eight.
    const bool dialCode = s[i] == '0' && i + 1 < s.size() && s[i + 1] != '0' &&
                          groups[0][1] - groups[0][0] >= 3 && digits >= 6 &&
                          (count > 1 || digits >= 8);
    if (!plus && !dialCode && !oneOf(wordOrAbbreviationBefore(s, i).view(), kPhoneWords)) return 0;
    for (std::size_t g = 0; g < count; ++g) {
        if (g != 0) out += ", ";
        appendDigitWords(out, s.substr(groups[g][0], groups[g][1] - groups[g][0]));
    }
    return end;
}

}  // namespace

std::size_t tryPhoneNumber(Text s, std::size_t i, std::string& out) {
    return tryPhone(s, i, out, false);
}

std::size_t tryInternationalNumber(Text s, std::size_t i, std::string& out) {
    if (s[i] != '+' || i + 1 >= s.size() || !isDigit(s[i + 1])) return 0;
    const std::size_t mark = out.size();
    out += "plus ";
    const std::size_t end = tryPhone(s, i + 1, out, true);
    // tryPhone writes nothing when it returns 0, so only "plus " is taken back.
    if (end == 0) out.resize(mark);
    return end;
}

}  // namespace vk::speechlib::normalizer
