/*
 * Finds a Roman numeral at a word and appends it as a cardinal or as a capitalised ordinal.
 * romanValue first checks the spelling; then the surroundings decide, in this order: a counting
 * noun before it, a capitalised word before it, or a noun after it. The last two need a full stop
 * after the numeral. For a ruler, the words before the name also give the case and gender of the
 * article.
 */
#include "speechlib/normalizer/RomanNumerals.h"

#include <array>

#include "speechlib/normalizer/Capitals.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Ordinals.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/RomanWords.inc"

// A numeral above this after a name is not read as a ruler's number.
constexpr unsigned kHighestRuler = 40;
// In bytes, so an umlaut counts as two.
constexpr std::size_t kLongestName = 24;

// Capitals only; 0 marks a letter that belongs to no numeral, and romanValue and tryRomanNumeral
// rely on that.
unsigned letterValue(char c) {
    switch (c) {
        case 'I': return 1;
        case 'V': return 5;
        case 'X': return 10;
        case 'L': return 50;
        case 'C': return 100;
        case 'D': return 500;
        case 'M': return 1000;
        default: return 0;
    }
}

// Takes the largest part that still fits, so the parts must stay in falling order with the pairs
// such as "IV" among them: 14 gives "X", then "IV".
void appendRoman(std::string& out, unsigned n) {
    static constexpr std::array<std::pair<unsigned, Text>, 13> kParts{{
        {1000, "M"},
        {900, "CM"},
        {500, "D"},
        {400, "CD"},
        {100, "C"},
        {90, "XC"},
        {50, "L"},
        {40, "XL"},
        {10, "X"},
        {9, "IX"},
        {5, "V"},
        {4, "IV"},
        {1, "I"},
    }};
    for (const auto& [value, letters] : kParts)
        for (; n >= value; n -= value) out += letters;
}

// The word of letters that ends at the blanks before i, as written: its start and end.
struct RawWord {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool empty() const { return begin == end; }
    Text in(Text s) const { return s.substr(begin, end - begin); }
};

// Unlike wordBefore it keeps the capitals and the position, and allows longer words. The result is
// empty when no blank stands before i, or when the word is too long or glued to a digit.
RawWord rawWordBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    if (end == i) return {};
    std::size_t begin = end;
    // May go one byte past the limit, which is how a word that is too long shows itself below.
    while (begin > 0 && end - begin <= kLongestName &&
           (isAsciiLetter(s[begin - 1]) || static_cast<unsigned char>(s[begin - 1]) >= 0x80))
        --begin;
    if (begin == end || end - begin > kLongestName || wordCharBefore(s, begin)) return {};
    return {begin, end};
}

// A capital followed by something else, so "CDU" does not pass. A first letter such as "Ä" takes
// two bytes, and the second letter is looked for after them.
bool capitalized(Text s, const RawWord& w) {
    return !w.empty() && upperAt(s, w.begin) && w.end - w.begin >= 2 &&
           !upperAt(s, w.begin + (static_cast<unsigned char>(s[w.begin]) >= 0x80 ? 2 : 1));
}

bool endsIn(Text word, Text ending) {
    return word.size() > ending.size() && word.substr(word.size() - ending.size()) == ending;
}

// A guess from the ending, as in "Katharina" or "Elisabeth"; a title before the name overrides it
// in appendRuler.
bool feminineName(Text name) {
    return endsIn(name, "a") || endsIn(name, "beth") || endsIn(name, "ine") ||
           endsIn(name, "ise") || endsIn(name, "the");
}

void appendCapitalOrdinal(std::string& out, unsigned n, Text ending) {
    const std::size_t from = out.size();
    appendOrdinal(out, n, ending);
    // Clearing bit 0x20 turns an ASCII small letter into its capital: 'v' (0x76) becomes 'V'
    // (0x56).
    if (out[from] >= 'a' && out[from] <= 'z') out[from] = static_cast<char>(out[from] & ~0x20);
}

// The order is the index into the article tables of appendRuler; change both together.
enum class Case { Nominative, Accusative, Dative, Genitive };

Case caseAfter(Text word) {
    if (oneOf(word, kDativeBefore)) return Case::Dative;
    if (oneOf(word, kAccusativeBefore)) return Case::Accusative;
    if (oneOf(word, kGenitiveBefore)) return Case::Genitive;
    return Case::Nominative;
}

// "Ludwig XIV.": the ruler's number with the article its case and gender ask for.
bool appendRuler(Text s, const RawWord& name, unsigned n, std::string& out) {
    // Turned down before anything is appended, so `out` stays as it was.
    if (n > kHighestRuler) return false;
    bool feminine = feminineName(name.in(s));
    Case c = Case::Nominative;
    const RawWord before = rawWordBefore(s, name.begin);
    std::size_t articleAt = name.begin;
    // With a title the article's case comes from the word before the title, not from the one
    // before the name: in "unter König Ludwig XIV." that is "unter".
    if (!before.empty() && (oneOf(before.in(s), kTitles) || oneOf(before.in(s), kFeminineTitles))) {
        feminine = oneOf(before.in(s), kFeminineTitles);
        articleAt = before.begin;
    } else if (capitalized(s, before) && endsIn(name.in(s), "s") &&
               !articleEnding(wordBefore(s, before.begin).view()).empty()) {
        c = Case::Genitive;  // "zur Zeit Ludwigs XIV.", not "-- Juan Carlos I."
    }
    // Only a genitive found from the name's own "s" skips this; after a title the case is always
    // looked up.
    if (articleAt != name.begin || c == Case::Nominative)
        c = caseAfter(wordBefore(s, articleAt).view());
    static constexpr std::array<Text, 4> kMasculine{"der ", "den ", "dem ", "des "};
    static constexpr std::array<Text, 4> kFeminine{"die ", "die ", "der ", "der "};
    const auto k = static_cast<std::size_t>(c);
    out += feminine ? kFeminine[k] : kMasculine[k];
    // The ending is weak, as after any definite article: "der Vierzehnte" and "die Zweite", but
    // "dem Vierzehnten" and "der Zweiten".
    appendCapitalOrdinal(out, n,
                         c == Case::Nominative || (feminine && c == Case::Accusative) ? "e" : "en");
    return true;
}

// After "Ludwig XIV.": the line ends, or a word follows that is written small unless it
// begins a sentence ("Er starb"; not "Napoleon I. Bonaparte", "Ludwig XIV. König von").
bool sentenceEndsAfter(Text s, std::size_t end) {
    if (endsSentence(s, end, false)) return true;
    const std::size_t next = skipBlanks(s, end);
    const std::size_t wordEnd = letterWordEnd(s, next);
    if (next == end || wordEnd == next || !upperAt(s, next)) return false;
    std::string small(s.substr(next, wordEnd - next));
    // upperAt lets through only ASCII capitals and those whose first UTF-8 byte is 0xC3. For the
    // latter the second byte carries the case: "Ä" is C3 84, and 0x84 | 0x20 gives A4, which is
    // "ä".
    const std::size_t first = small[0] == '\xC3' ? 1 : 0;
    small[first] = static_cast<char>(small[first] | 0x20);
    return germanWord(small) == ListedAs::Small;
}

}  // namespace

unsigned romanValue(Text word) {
    // The longest numeral up to 3999 is MMMDCCCLXXXVIII (3888), with 15 letters.
    if (word.empty() || word.size() > 15) return 0;
    unsigned value = 0;
    for (std::size_t k = 0; k < word.size(); ++k) {
        const unsigned v = letterValue(word[k]);
        if (v == 0) return 0;
        const unsigned next = k + 1 < word.size() ? letterValue(word[k + 1]) : 0;
        // A smaller letter before a larger one is subtracted: "XIV" gives 10 - 1 + 5 = 14. In "IV"
        // the unsigned value wraps below zero for one step and comes back to 4.
        if (next > v) {
            value -= v;
        } else {
            value += v;
        }
    }
    if (value == 0 || value > 3999) return 0;
    std::string canonical;
    appendRoman(canonical, value);
    // Writing the value anew settles the spelling: "IIX" adds up to 10, but 10 is written "X", so
    // it is refused.
    return canonical == word ? value : 0;
}

std::size_t tryRomanNumeral(Text s, std::size_t i, std::string& out) {
    // Tried at every word: most fail at their first two letters.
    if (letterValue(s[i]) == 0 ||
        (i + 1 < s.size() && isAsciiLetter(s[i + 1]) && letterValue(s[i + 1]) == 0))
        return 0;
    const std::size_t end = asciiWordEnd(s, i);
    if (end - i > 15 || wordCharAt(s, end)) return 0;
    const Text word = s.substr(i, end - i);
    const unsigned n = romanValue(word);
    // Of the single letters only I, V and X count; "C", "D", "L" and "M" alone are left as they
    // are.
    if (n == 0 || (word.size() == 1 && word != "I" && word != "V" && word != "X")) return 0;
    const RawWord before = rawWordBefore(s, i);
    const bool stop = end < s.size() && s[end] == '.';
    if (!before.empty() && oneOf(before.in(s), kCountingNouns)) {
        // "Kapitel IV", "Konjunktiv II": counted; a full stop after it is the sentence's.
        appendCardinal(out, n);
        return end;
    }
    if (!stop) return 0;
    if (capitalized(s, before)) {
        // After a capitalised word only the ruler's reading is tried; if it is refused, the
        // ordinal below is not attempted.
        if (!appendRuler(s, before, n, out)) return 0;
        // The full stop is the ordinal's, unless a sentence ends there as well.
        return sentenceEndsAfter(s, end + 1) ? end : end + 1;
    }
    // "im II. Weltkrieg", "das III. Reich": an ordinal before a noun.
    const std::size_t next = skipBlanks(s, end + 1);
    // The ordinal needs a blank and a capitalised word after its full stop.
    if (next == end + 1 || !upperAt(s, next) || n > 999) return 0;
    Text ending = articleEnding(wordBefore(s, i).view());
    if (ending.empty()) {
        // With no article to tell the ending, the noun itself must be one of kOrdinalNames, and
        // the ordinal then ends in "-er".
        if (!oneOf(s.substr(next, letterWordEnd(s, next) - next), kOrdinalNames)) return 0;
        ending = "er";
    }
    appendCapitalOrdinal(out, n, ending);
    return end + 1;
}

}  // namespace vk::speechlib::normalizer
