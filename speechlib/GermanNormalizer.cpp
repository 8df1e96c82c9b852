#include "speechlib/GermanNormalizer.h"

#include <algorithm>
#include <array>

#include "speechlib/normalizer/AbbreviationForms.h"
#include "speechlib/normalizer/Abbreviations.h"
#include "speechlib/normalizer/Addresses.h"
#include "speechlib/normalizer/Capitals.h"
#include "speechlib/normalizer/Counts.h"
#include "speechlib/normalizer/Dates.h"
#include "speechlib/normalizer/Fractions.h"
#include "speechlib/normalizer/GenderedOrdinals.h"
#include "speechlib/normalizer/LineNumbers.h"
#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/Numbers.h"
#include "speechlib/normalizer/Ordinals.h"
#include "speechlib/normalizer/Quantities.h"
#include "speechlib/normalizer/Ranges.h"
#include "speechlib/normalizer/RomanNumerals.h"
#include "speechlib/normalizer/Scan.h"
#include "speechlib/normalizer/TelephoneNumbers.h"
#include "speechlib/normalizer/Times.h"
#include "speechlib/normalizer/Years.h"
#include "speechlib/normalizer/YearsInText.h"

// The text is scanned once. At the start of a number or a word the patterns are tried in
// turn; each looks at a bounded stretch (digit runs aside, which are then skipped whole), and
// a pattern that fails leaves the text to be copied unchanged. Patterns may reach across
// blanks but never across a line break, which is what makes cutting the text cheap and safe.
// Each kind of form has its unit in normalizer/; this file only decides what is tried where.

namespace vk::speechlib {
namespace {

using namespace normalizer;

// --- What is tried where -----------------------------------------------------------------
// Each table holds the patterns tried at one kind of place, in the order they are tried: the
// first that matches wins, and what none matches is copied as it stands.

// At a number that is not glued to a word or to the number before it.
constexpr auto kAtNumber = std::to_array<Pattern>({
    tryIsoDate,          // 2003-03-02
    tryDate,             // 19.12.2026, am 19.12.
    trySpacedDate,       // 3. 10. 1990
    tryScore,            // 1:0, 3:25 gewonnen
    tryTime,             // 14:30 Uhr, 10:00–12:00
    tryDayOrdinal,       // 3. März, vom 3. bis 5. Mai
    tryPhoneNumber,      // 030 1234567, Tel. 12 34 56
    tryMonthYear,        // 03/2016
    tryFraction,         // 1/2, 1 1/2
    tryRange,            // 9-17 Uhr, S. 12–14
    tryAmount,           // 5,50 €, 2 Mio. €
    tryUnit,             // 200 km/h, 5 %
    tryQuantity,         // 5 W, 3GHz, 5,50 DM, 10 Tsd.
    tryTimes,            // 2x täglich, 24x36 cm
    tryScaled,           // 2 Mio., 1 Million
    tryLineNumber,       // 4. Über dieses Dokument, 1.2 Aufbau (at a line's start)
    tryYear,             // im Jahr 1980
    tryDecade,           // 1990er, die 80er
    tryYearInText,       // Er starb 1899.
    tryGenderedOrdinal,  // in der 3. Reihe, ein 3. Kind, vom 14. zum 15.
    tryCountOrdinal,     // im 20. Jahrhundert
    tryOne,              // 1 Stunde
    tryNumber,           // 12.500, 3,14
    tryDigitNumber,      // 089, 3552664958674928
});

// After a minus sign ("-3,5 Grad", "−5 €"): "minus" before what the number becomes.
constexpr auto kAfterMinus = std::to_array<Pattern>({
    tryAmount,
    tryUnit,
    tryQuantity,
    tryScaled,
    tryNumber,
});

// What a place offers, and what a rule needs of it.
enum Place : unsigned {
    AnyPlace = 0,
    FreeStart = 1,       // not glued to a word before it
    FullStop = 2,        // a word's letters end in a full stop
    AddressGoesOn = 4,   // a word goes on in signs of an address: "www.", "max@"
    CurrencyBefore = 8,  // a byte that begins a currency written before a number: "EUR", "€"
    TwoLetters = 16,     // a word of two ASCII letters: "zB", "DM", "gg" of "ggü."
};

struct Rule {
    unsigned needs;
    Pattern pattern;
};

std::size_t abbreviationAt(Text s, std::size_t i, std::string& out) {
    return tryAbbreviation(s, i, asciiWordEnd(s, i), out);
}

std::size_t streetAt(Text s, std::size_t i, std::string& out) {
    return tryStreetSuffix(s, i, asciiWordEnd(s, i), out);
}

// At a word of ASCII letters.
constexpr auto kAtWord = std::to_array<Rule>({
    {FreeStart | AddressGoesOn, tryAddress},        // www.beispiel.de, max@web.de
    {FreeStart | FullStop, tryAbbreviationForm},    // die dt. Sprache, v. Chr.
    {FreeStart | TwoLetters, tryShortForm},         // zB, ggü., DM 50
    {FreeStart | FullStop, abbreviationAt},         // z. B., bzw., Dr.
    {FreeStart | CurrencyBefore, tryPrefixAmount},  // EUR 5, US$ 5, sFr. 5
    {FreeStart, tryMonth},                          // März 2026, Okt.
    {FullStop, streetAt},                           // Hauptstr.
    {FreeStart, tryRomanNumeral},                   // Ludwig XIV., Kapitel IV
    {FreeStart, tryCapitals},                       // NICHT, UUID
});

// At a sign: "+", the byte that begins "§" and "½", and the first bytes of currency signs ("$",
// "€").
constexpr auto kAtSign = std::to_array<Rule>({
    {AnyPlace, tryParagraph},             // § 5
    {FreeStart, tryPrefixAmount},         // € 5, $5, £3,50
    {FreeStart, tryOldPrefixAmount},      // ¥ 100
    {FreeStart, tryFraction},             // ½, ¾
    {FreeStart, tryPlusNumber},           // +15 Grad, +300
    {FreeStart, tryInternationalNumber},  // +49 30 1234567
    {FreeStart, tryCapitals},             // ÜBER, ÄRGER
});

// "\xC3" only before a capital umlaut: the small ones are too common to try the rules at.
bool isSignStart(Text s, std::size_t i) {
    const char c = s[i];
    if (c == '\xC3') return i + 1 < s.size() && (s[i + 1] & 0xE0) == 0x80;
    return c == '+' || c == '\xC2' || mayBeginCurrencyBefore(c);
}

std::size_t tryPatterns(const auto& patterns, Text s, std::size_t i, std::string& words) {
    for (const Pattern pattern : patterns) {
        words.clear();
        if (const std::size_t end = pattern(s, i, words)) return end;
    }
    return 0;
}

std::size_t tryRules(const auto& rules, unsigned place, Text s, std::size_t i, std::string& words) {
    for (const Rule& rule : rules) {
        if ((rule.needs & ~place) != 0) continue;
        words.clear();
        if (const std::size_t end = rule.pattern(s, i, words)) return end;
    }
    return 0;
}

// What the word of ASCII letters from i to `end` offers.
unsigned wordPlace(Text s, std::size_t i, std::size_t end) {
    unsigned place = AnyPlace;
    if (!wordCharBefore(s, i)) place |= FreeStart;
    if (end < s.size() && s[end] == '.') place |= FullStop;
    if (end + 1 < s.size() && isAddressChar(s[end]) && isAddressChar(s[end + 1]))
        place |= AddressGoesOn;
    if (mayBeginCurrencyBefore(s, i)) place |= CurrencyBefore;
    if (end - i == 2) place |= TwoLetters;
    return place;
}

// --- Cutting -----------------------------------------------------------------------------

constexpr std::size_t kCutWindow = 4096;
constexpr std::size_t kLongestBlankRun = 64;

bool isCutBlank(char c) { return c == ' ' || c == '\t' || isLineBreak(c); }

// A word at p, then blanks and a digit.
bool numberFollowsWord(Text s, std::size_t p) {
    const std::size_t wordEnd = letterWordEnd(s, p);
    const std::size_t next = skipBlanks(s, wordEnd);
    return wordEnd > p && next > wordEnd && next < s.size() && isDigit(s[next]);
}

// The word that ends at `end` follows an ordinal in small letters ("3. bis"), or four digits and
// ends as an adjective does ("1500 neue"): the patterns there look at the word after it.
bool wordAfterNumber(Text s, std::size_t end) {
    std::size_t begin = end;
    while (begin > 0 && end - begin < kLongestBlankRun &&
           (isAsciiLetter(s[begin - 1]) || static_cast<unsigned char>(s[begin - 1]) >= 0x80))
        --begin;
    const std::size_t blanks = skipBlanksBack(s, begin);
    if (blanks == begin || blanks < 2) return false;
    const Text word = s.substr(begin, end - begin);
    if (s[blanks - 1] == '.' && isDigit(s[blanks - 2])) return word[0] >= 'a' && word[0] <= 'z';
    if (!(word.ends_with('e') || word.ends_with("en") || word.ends_with("er") ||
          word.ends_with("es") || word.ends_with("em")))
        return false;
    std::size_t digits = blanks;
    while (digits > 0 && isDigit(s[digits - 1])) --digits;
    return blanks - digits == 4;
}

}  // namespace

namespace {

// The one scan; `replaced` is null when nobody asks what was replaced, which
// costs the plain path one test per replacement.
std::string normalize(std::string_view s, std::vector<Replaced>* replaced) {
    std::string out;
    out.reserve(s.size() + s.size() / 8 + 16);
    std::string words;  // the spelled-out form of the pattern just matched
    std::size_t copied = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        std::size_t end = 0;
        if (isDigit(c)) {
            if (numberStartsAt(s, i)) end = tryPatterns(kAtNumber, s, i, words);
            if (end == 0) {
                i = digitsEnd(s, i);
                continue;
            }
        } else if (isAsciiLetter(c)) {
            const std::size_t wordEnd = asciiWordEnd(s, i);
            end = tryRules(kAtWord, wordPlace(s, i, wordEnd), s, i, words);
            if (end == 0) {
                i = wordEnd;
                continue;
            }
        } else if (const std::size_t minus = (c == '-' || c == '\xE2') ? minusLengthAt(s, i) : 0) {
            // "-3,5" or "−5 €": "minus" before what the number becomes. A plain "-5" the
            // engine reads as "minus fünf" itself.
            end = tryPatterns(kAfterMinus, s, i + minus, words);
            if (end == 0 && minus > 1) {
                words.clear();
                end = i + minus;
            }
            if (end == 0) {
                i += minus;
                continue;
            }
            words.insert(0, "minus ");
        } else if (isSignStart(s, i)) {
            end = tryRules(kAtSign, wordCharBefore(s, i) ? AnyPlace : FreeStart, s, i, words);
            if (end == 0) {
                ++i;
                continue;
            }
        } else {
            ++i;
            continue;
        }
        out.append(s.substr(copied, i - copied));
        if (replaced) replaced->push_back({i, end, out.size(), out.size() + words.size()});
        out += words;
        copied = end;
        i = end;
    }
    out.append(s.substr(copied));
    return out;
}

}  // namespace

std::string normalizeGerman(std::string_view utf8) { return normalize(utf8, nullptr); }

std::string normalizeGerman(std::string_view utf8, std::vector<Replaced>& replaced) {
    return normalize(utf8, &replaced);
}

namespace {

// The input position of output position `at`; inside a replacement, its start
// (or, for the end of a stretch, its end).
std::size_t inputAt(const std::vector<Replaced>& replaced, std::size_t at, bool endOfStretch) {
    // The last replacement that begins before `at` (at or before it, for a start).
    auto next = std::upper_bound(replaced.begin(), replaced.end(), at,
                                 [endOfStretch](std::size_t position, const Replaced& r) {
                                     return endOfStretch ? position <= r.outputBegin
                                                         : position < r.outputBegin;
                                 });
    if (next == replaced.begin()) return at;
    const Replaced& r = *(next - 1);
    if (at < r.outputEnd || (endOfStretch && at == r.outputEnd)) {
        return endOfStretch ? r.inputEnd : r.inputBegin;
    }
    return r.inputEnd + (at - r.outputEnd);
}

}  // namespace

Span inputSpanOf(const std::vector<Replaced>& replaced, std::size_t begin, std::size_t length) {
    const std::size_t from = inputAt(replaced, begin, false);
    const std::size_t to = inputAt(replaced, begin + length, true);
    return {from, to > from ? to - from : 0};
}

// A cut at p (the start of a word after blanks) is safe when no pattern can join the words
// on either side: after a line break, after ",;!?)\"" (no pattern ends in these or looks
// back past them), or between two words that end and begin with a letter (every pattern that
// reaches across blanks has a digit or a full stop on one side).
std::size_t normalizerCutPoint(std::string_view s, std::size_t from) {
    if (from >= s.size()) return s.size();
    const std::size_t limit = std::min(s.size(), from + kCutWindow);
    for (std::size_t p = from + 1; p < limit; ++p) {
        if (isCutBlank(s[p]) || !isCutBlank(s[p - 1])) continue;
        if (capitalsAhead(s, p)) continue;
        if (abbreviationFormAhead(s, p) || timesBefore(s, p)) continue;
        std::size_t blanks = p;
        bool lineBreak = false;
        while (blanks > 0 && p - blanks < kLongestBlankRun && isCutBlank(s[blanks - 1])) {
            lineBreak = lineBreak || isLineBreak(s[blanks - 1]);
            --blanks;
        }
        if (lineBreak || blanks == 0) return p;
        if (isCutBlank(s[blanks - 1])) continue;  // too long a run to see what is before it
        const char last = s[blanks - 1];
        // Not before a number, which may begin a line only for the part after the cut, nor
        // before a word and a number: "in der 3. Reihe" looks back past "der".
        if (isDigit(s[p]) || numberFollowsWord(s, p)) continue;
        if (last == ',' || last == ';' || last == '!' || last == '?' || last == ')' || last == '"')
            return p;
        if (letterBefore(s, blanks) && letterAt(s, p) && !wordAfterNumber(s, blanks)) return p;
    }
    return s.size();
}

}  // namespace vk::speechlib
