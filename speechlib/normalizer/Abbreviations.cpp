#include "speechlib/normalizer/Abbreviations.h"

#include <algorithm>
#include <array>

namespace vk::speechlib::normalizer {
namespace {

struct Abbreviation {
    Text first;                   // the letters before the first full stop, as usually written
    std::array<Text, 2> further;  // letters of further parts ("b" of "z. B."), lower case
    Text words;
    Text wordsUpperLast;   // when the last part is written in capitals ("o. Ä.")
    bool closesSentences;  // may stand at the end of a sentence
    bool beforeNumber;     // only before a number ("S. 12", "Abs. 2")
};

#include "speechlib/normalizer/Abbreviations.inc"

constexpr std::size_t kLongestAbbreviation = [] {
    std::size_t longest = 0;
    for (const Abbreviation& a : kAbbreviations) longest = std::max(longest, a.first.size());
    return longest;
}();

// The written word matches: as listed, or with a capital at the start of a sentence.
bool matchesFirst(Text written, Text listed, bool* capitalised) {
    *capitalised = false;
    if (written == listed) return true;
    if (written.size() != listed.size() || isAsciiUpper(listed[0]) ||
        written[0] != static_cast<char>(listed[0] - 'a' + 'A'))
        return false;
    *capitalised = written.substr(1) == listed.substr(1);
    return *capitalised;
}

// The lower-case letter `lower` (ASCII or "ä") at i in either case: its length, or 0.
std::size_t matchLetterAnyCase(Text s, std::size_t i, Text lower, bool* upper) {
    if (i >= s.size()) return 0;
    if (lower.size() == 1) {
        *upper = s[i] == static_cast<char>(lower[0] - 'a' + 'A');
        return (s[i] == lower[0] || *upper) ? 1 : 0;
    }
    if (startsWith(s, i, lower)) {
        *upper = false;
        return lower.size();
    }
    // Latin-1 capitals are their small letters less 0x20 in the second byte.
    std::string capital(lower);
    capital[1] = static_cast<char>(capital[1] - 0x20);
    *upper = startsWith(s, i, capital);
    return *upper ? capital.size() : 0;
}

}  // namespace

std::size_t tryAbbreviation(Text s, std::size_t i, std::size_t dot, std::string& out) {
    const Text written = s.substr(i, dot - i);
    if (written.size() > kLongestAbbreviation) return 0;  // most words before a full stop
    for (const Abbreviation& a : kAbbreviations) {
        bool capitalised = false;
        if (!matchesFirst(written, a.first, &capitalised)) continue;
        // "Max." and "Min." with a capital are a name and the minutes as often.
        if (capitalised && (a.first == "max" || a.first == "min")) continue;
        std::size_t end = dot + 1;
        bool upperLast = false;
        bool matched = true;
        for (const Text part : a.further) {
            if (part.empty()) break;
            const std::size_t p = skipBlanks(s, end);
            const std::size_t length = matchLetterAnyCase(s, p, part, &upperLast);
            if (length == 0 || p + length >= s.size() || s[p + length] != '.') {
                matched = false;
                break;
            }
            end = p + length + 1;
        }
        if (!matched || letterAt(s, end)) continue;
        if (a.beforeNumber) {
            const std::size_t p = skipBlanks(s, end);
            if (p == end || p >= s.size() || !isDigit(s[p])) continue;
        }
        const std::size_t mark = out.size();
        out += upperLast && !a.wordsUpperLast.empty() ? a.wordsUpperLast : a.words;
        if (capitalised) out[mark] = static_cast<char>(out[mark] - 'a' + 'A');
        if (endsSentence(s, end, a.closesSentences)) out += '.';
        return end;
    }
    return 0;
}

std::size_t tryStreetSuffix(Text s, std::size_t begin, std::size_t dot, std::string& out) {
    const std::size_t length = dot - begin;
    if (length < 3 || s.compare(dot - 3, 3, "str") != 0) return 0;
    if (length == 3 && !letterBefore(s, begin)) return 0;
    if (letterAt(s, dot + 1)) return 0;
    out.append(s.substr(begin, length - 3));
    out += "straße";
    if (endsSentence(s, dot + 1, true)) out += '.';
    return dot + 1;
}

std::size_t tryParagraph(Text s, std::size_t i, std::string& out) {
    std::size_t sign = 0;
    Text words;
    if (startsWith(s, i, "\u00A7\u00A7")) {
        sign = 4;
        words = "Paragrafen";
    } else if (startsWith(s, i, "\u00A7")) {
        sign = 2;
        words = "Paragraf";
    } else {
        return 0;
    }
    const std::size_t p = skipBlanks(s, i + sign);
    if (p >= s.size() || !isDigit(s[p])) return 0;
    out += words;
    if (p == i + sign) out += ' ';
    return i + sign;
}

}  // namespace vk::speechlib::normalizer
