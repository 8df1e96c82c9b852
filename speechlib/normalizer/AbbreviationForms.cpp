#include "speechlib/normalizer/AbbreviationForms.h"

#include <array>
#include <optional>

#include "speechlib/normalizer/NounGenders.h"
#include "speechlib/normalizer/Quantities.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/AbbreviationForms.inc"

// Where the word that ends at the blanks before i begins (i when there is none).
std::size_t wordBeginBefore(Text s, std::size_t i) {
    std::size_t begin = skipBlanksBack(s, i);
    if (begin == i) return i;
    while (begin > 0 &&
           (isAsciiLetter(s[begin - 1]) || static_cast<unsigned char>(s[begin - 1]) >= 0x80))
        --begin;
    return begin;
}

// The noun after the blanks at p, past an opening quote: its start, or 0 when none follows.
std::size_t nounAfter(Text s, std::size_t p) {
    const std::size_t q = skipBlanks(s, p);
    if (q == p) return 0;
    std::size_t n = q;
    if (startsWith(s, n, "\"") || startsWith(s, n, "'")) {
        n += 1;
    } else if (startsWith(s, n, "\u201E") || startsWith(s, n, "\u201C") ||
               startsWith(s, n, "\u201A")) {
        n += 3;
    } else if (startsWith(s, n, "\u00BB")) {
        n += 2;
    }
    return upperAt(s, n) ? n : 0;
}

// The ending the adjective before `noun` takes after the words before i. Where no article
// tells, the noun's gender does; a noun in "-n" or "-s" may be a plural, which the table of
// genders does not know ("Sprachen" as "Sprache").
Text endingAt(Text s, std::size_t i, std::size_t noun) {
    const Word before = wordBefore(s, i);
    const Text w = before.view();
    if (oneOf(w, kEnBefore)) return "en";
    if (w == "der") {
        const Word further = wordBefore(s, wordBeginBefore(s, i));
        return oneOf(further.view(), kDativeBefore) ? "en" : "e";
    }
    const std::size_t nounEnd = letterWordEnd(s, noun);
    const Text word = s.substr(noun, nounEnd - noun);
    const bool maybePlural = word.empty() || word.back() == 'n' || word.back() == 's';
    const std::optional<Gender> gender = nounGender(word);
    if (oneOf(w, kErBefore)) return gender == Gender::Neuter ? "es" : "er";
    if (oneOf(w, kDativeBefore)) {
        if (maybePlural || !gender) return "en";
        return gender == Gender::Feminine ? "er" : "em";
    }
    if (maybePlural || !gender || gender == Gender::Feminine) return "e";
    return gender == Gender::Masculine ? "er" : "es";
}

std::size_t finish(Text s, std::size_t end, bool closesSentences, std::string& out) {
    if (s[end - 1] == '.' && endsSentence(s, end, closesSentences)) out += '.';
    return end;
}

bool isAdjectiveAt(Text s, std::size_t p) {
    const std::size_t end = asciiWordEnd(s, p);
    if (end == p || end >= s.size() || s[end] != '.') return false;
    for (const auto& adjective : kAdjectives)
        if (s.substr(p, end - p) == adjective[0]) return true;
    return false;
}

}  // namespace

std::size_t tryShortForm(Text s, std::size_t i, std::string& out) {
    // Two letters tell: most words are none of these.
    if (i + 2 > s.size()) return 0;
    const char first = s[i];
    const char second = s[i + 1];
    if (first == 'z' && second == 'B' && !letterAt(s, i + 2)) {
        out += "zum Beispiel";
        return startsWith(s, i + 2, ".") ? finish(s, i + 3, false, out) : i + 2;
    }
    if ((first == 'g' || first == 'G') && second == 'g' && startsWith(s, i + 2, "\u00FC.")) {
        out += first == 'g' ? "gegen\u00FCber" : "Gegen\u00FCber";
        return finish(s, i + 5, false, out);
    }
    if (first == 'D' && second == 'M') return tryOldPrefixAmount(s, i, out);
    return 0;
}

bool abbreviationFormAhead(Text s, std::size_t p) {
    if (isAdjectiveAt(s, p)) return true;
    const std::size_t next = skipBlanks(s, letterWordEnd(s, p));
    return next > p && isAdjectiveAt(s, next);
}

std::size_t tryAbbreviationForm(Text s, std::size_t i, std::string& out) {
    const std::size_t wordEnd = asciiWordEnd(s, i);
    const std::size_t length = wordEnd - i;
    if (length > 6 || wordEnd >= s.size() || s[wordEnd] != '.') return 0;
    const Text word = s.substr(i, length);
    const std::size_t dot = wordEnd + 1;
    if (word == "v" || word == "n") {
        const std::size_t p = skipBlanks(s, dot);
        if (!startsWith(s, p, "Chr.") || letterAt(s, p + 4)) return 0;
        out += word == "v" ? "vor Christus" : "nach Christus";
        return finish(s, p + 4, true, out);
    }
    if (letterAt(s, dot)) return 0;
    if (word == "geb") {
        out += nounAfter(s, dot) != 0 ? "geborene" : "geboren";
        return finish(s, dot, false, out);
    }
    for (const auto& [written, base] : kAdjectives) {
        if (word != written) continue;
        out += base;
        if (const std::size_t noun = nounAfter(s, dot)) out += endingAt(s, i, noun);
        return finish(s, dot, false, out);
    }
    return 0;
}

}  // namespace vk::speechlib::normalizer
