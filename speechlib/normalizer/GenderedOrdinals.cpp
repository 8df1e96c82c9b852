#include "speechlib/normalizer/GenderedOrdinals.h"

#include <array>
#include <optional>

#include "speechlib/normalizer/Dates.h"
#include "speechlib/normalizer/NounGenders.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Ordinals.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/GenderedOrdinalWords.inc"

// The gender of the capitalised word at i, if it is a noun the table knows.
std::optional<Gender> genderAt(Text s, std::size_t i) {
    if (!upperAt(s, i)) return std::nullopt;
    const std::size_t end = letterWordEnd(s, i);
    if (end == i) return std::nullopt;
    // "3.-Klasse-Schüler" aside, a hyphen joins a compound whose last part tells.
    std::size_t last = end;
    while (last < s.size() && s[last] == '-' && letterAt(s, last + 1))
        last = letterWordEnd(s, last + 1);
    std::size_t begin = i;
    for (std::size_t k = i; k < last; ++k)
        if (s[k] == '-') begin = k + 1;
    return nounGender(s.substr(begin, last - begin));
}

// The ending after the word before, for the noun at `noun` (none: s.size()); empty when the
// word before is no article. The noun's gender is looked up only where it matters.
Text endingFor(Text s, std::size_t i, const Word& before, std::size_t noun) {
    const Text word = before.view();
    if (oneOf(word, kWithNeuterArticle)) return "e";
    if (oneOf(word, kLikeEin)) {
        const std::optional<Gender> gender = genderAt(s, noun);
        if (!gender || *gender == Gender::Masculine) return "er";
        return *gender == Gender::Neuter ? "es" : "e";
    }
    if (oneOf(word, kLikeDer)) {
        if (const std::optional<Gender> gender = genderAt(s, noun))
            return *gender == Gender::Masculine ? "e" : "en";
        const std::size_t article = skipBlanksBack(s, i) - word.size();
        return oneOf(wordBefore(s, article).view(), kBeforeDativeDer) ? "en" : "e";
    }
    return articleEnding(word);
}

// After "3." nothing that could be its noun: the end of the text, a small word that begins
// what comes next ("zum", "ist"), or a sign. Not
// a line break, after which a pattern cannot look ("der 3.\nMärz"), nor "bis", "und", "oder"
// before a capital ("am 3. bis Mai").
bool noNounAfter(Text s, std::size_t next, std::size_t afterStop) {
    if (next >= s.size()) return true;
    if (next > afterStop && letterAt(s, next) && !upperAt(s, next)) {
        const std::size_t wordEnd = letterWordEnd(s, next);
        const Text word = s.substr(next, wordEnd - next);
        const std::size_t after = skipBlanks(s, wordEnd);
        if (!oneOf(word, kAfterBareOrdinal)) return false;  // "der 3. große Preis"
        return !((word == "bis" || word == "und" || word == "oder") && upperAt(s, after));
    }
    return Text(",;:)!?").find(s[next]) != Text::npos;
}

// Where the words before the ordinal at i begin: before "3. und" in "der 3. und 4. Reihe",
// whose article is the second's too.
std::size_t listStart(Text s, std::size_t i) {
    const Word before = wordBefore(s, i);
    if (before.view() != "und" && before.view() != "oder" && before.view() != "bis") return i;
    const std::size_t stop = skipBlanksBack(s, skipBlanksBack(s, i) - before.size);
    if (stop < 2 || s[stop - 1] != '.' || !isDigit(s[stop - 2])) return i;
    std::size_t first = stop - 1;
    while (first > 0 && isDigit(s[first - 1]) && stop - first <= 4) --first;
    return numberStartsAt(s, first) ? first : i;
}

}  // namespace

std::size_t tryGenderedOrdinal(Text s, std::size_t i, std::string& out) {
    const std::size_t end = digitsEnd(s, i);
    if (end - i > 3 || end >= s.size() || s[end] != '.' || s[i] == '0') return 0;
    if (end + 1 < s.size() && isDigit(s[end + 1])) return 0;
    const std::size_t afterStop = end + 1;
    const std::size_t next = skipBlanks(s, afterStop);
    std::size_t monthEnd = 0;
    if (monthAt(s, next, &monthEnd, true)) return 0;
    const unsigned n = digitValue(s, i, end);
    const std::size_t words = listStart(s, i);
    const Word before = wordBefore(s, words);
    if (next > afterStop && upperAt(s, next)) {
        Text ending = endingFor(s, words, before, next);
        if (ending.empty()) {
            // No article: the strong ending, where tryCountOrdinal takes it as an ordinal.
            std::string ordinal;
            if (tryCountOrdinal(s, i, ordinal) == 0) return 0;
            const std::optional<Gender> gender = genderAt(s, next);
            if (!gender || *gender == Gender::Masculine) return 0;
            ending = *gender == Gender::Neuter ? "es" : "e";
        }
        appendOrdinal(out, n, ending);
        return afterStop;
    }
    // "vom 14. zum 15.", "der 12.": after an article an ordinal needs no noun.
    if (before.size == 0 || !noNounAfter(s, next, afterStop)) return 0;
    const Text ending = endingFor(s, words, before, s.size());
    if (ending.empty()) return 0;
    appendOrdinal(out, n, ending);
    if (endsSentence(s, afterStop, false)) out += '.';
    return afterStop;
}

}  // namespace vk::speechlib::normalizer
