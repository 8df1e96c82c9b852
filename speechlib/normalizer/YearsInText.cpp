/*
 * Finds years, decades and dates with blanks in running text. tryYearInText takes the opposite way
 * to tryYear: a number in range is a year unless its surroundings speak against it, which the
 * helpers test in the words before and after. tryDecade needs only the digits and their ending,
 * while trySpacedDate closes up the blanks and hands the date to tryDate.
 */
#include "speechlib/normalizer/YearsInText.h"

#include <array>

#include "speechlib/normalizer/Dates.h"
#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/YearsInTextWords.inc"

// The word must be longer than the ending, so "er" alone does not end in "er" and "1990 er" is not
// taken for an adjective.
bool endsIn(Text word, Text ending) {
    return word.size() > ending.size() && word.substr(word.size() - ending.size()) == ending;
}

// A small word that declines as an adjective before a noun: "1500 neue Mitglieder". Weak past
// tenses ("1990 kehrte er") end in -te, -ten: verbs.
bool adjectiveBeforeNoun(Text s, std::size_t next, std::size_t nextEnd) {
    const Text word = s.substr(next, nextEnd - next);
    if (!(endsIn(word, "e") || endsIn(word, "en") || endsIn(word, "er") || endsIn(word, "es") ||
          endsIn(word, "em")))
        return false;
    // This comes after the general endings because "kehrte" also ends in "e". An adjective in -te,
    // such as "bekannte", is therefore passed over too.
    if (endsIn(word, "te") || endsIn(word, "ten") || oneOf(word, kVerbsAfterYear)) return false;
    const std::size_t noun = skipBlanks(s, nextEnd);
    // The ending alone proves little; a capitalised word must follow after a blank, as
    // "Mitglieder" does after "neue".
    return noun > nextEnd && upperAt(s, noun);
}

// The word before is a label or a count, or all in capitals ("RFC 1918", "ISO 9001").
bool countOrLabelBefore(Text s, std::size_t i) {
    const Word before = wordOrAbbreviationBefore(s, i);
    if (oneOf(before.view(), kBeforeCount) || oneOf(before.view(), kBeforeLabel)) return true;
    // "S. 1234" but not "war's 1945".
    if (before.view() == "s" && s[skipBlanksBack(s, i) - 1] == '.') return true;
    // A single capital is no label: the test for capitals needs at least two letters.
    if (before.size < 2) return false;
    // The capitals are checked in the text itself, by stepping back over blanks and one "." or ":"
    // and then over the word's length. For "RFC 1918" that covers the three letters of "RFC".
    std::size_t end = skipBlanksBack(s, i);
    if (s[end - 1] == '.' || s[end - 1] == ':') --end;
    // Keeps the unsigned subtraction below from wrapping round.
    if (end < before.size) return false;
    const std::size_t begin = end - before.size;
    for (std::size_t k = begin; k < end; ++k)
        if (!isAsciiUpper(s[k])) return false;
    return true;
}

// A command-line option before the number, "-n 1500": one to three letters with a dash in front.
// After four letters the character before `begin` is a letter, not the dash, so longer words do
// not count.
bool optionBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    std::size_t begin = end;
    while (begin > 0 && isAsciiLetter(s[begin - 1]) && end - begin < 3) --begin;
    return begin < end && begin > 0 && s[begin - 1] == '-';
}

}  // namespace

std::size_t tryYearInText(Text s, std::size_t i, std::string& out) {
    unsigned year = 0;
    std::size_t end = 0;
    // Narrower than isYear, which takes 1000 to 2099: here 1099 and 2000 are both refused, as
    // round numbers from 2000 on are often counts.
    if (!plainNumberAt(s, i, &year, &end) || end - i != 4 || year < 1100 || year > 1999 ||
        !numberEndsAt(s, end))
        return 0;
    // Glued to signs: "Windows-1252", "bs=1500", "#1200", "1990-Modell".
    if (i > 0 && Text("-/#_+=:").find(s[i - 1]) != Text::npos) return 0;
    // The sign counts only with a word character behind it, so a dash that merely follows the year
    // does no harm.
    if (end < s.size() && Text("-/_").find(s[end]) != Text::npos && end + 1 < s.size() &&
        wordCharAt(s, end + 1))
        return 0;
    const std::size_t next = skipBlanks(s, end);
    std::size_t ignored = 0;
    if (currencyAt(s, next, false, &ignored) || unitAt(s, next, &ignored)) return 0;
    // These words settle it before the noun and label tests, but not before the currency and unit
    // tests above.
    if (oneOf(wordBefore(s, i).view(), kBeforeYearAnyway)) {
        appendYear(out, year);
        return end;
    }
    if (next > end && letterAt(s, next)) {
        const std::size_t nextEnd = letterWordEnd(s, next);
        if (upperAt(s, next) && !monthAt(s, next, &ignored)) return 0;  // "1500 Menschen"
        // "1500 neue Mitglieder" is a count, "1990 kehrte er" goes on as a year.
        if (!upperAt(s, next) && adjectiveBeforeNoun(s, next, nextEnd)) return 0;
    }
    if (countOrLabelBefore(s, i) || optionBefore(s, i)) return 0;
    appendYear(out, year);
    return end;
}

std::size_t tryDecade(Text s, std::size_t i, std::string& out) {
    const std::size_t end = digitsEnd(s, i);
    const std::size_t digits = end - i;
    // The digit count is tested first, so s[end - 1] is read only when there are digits.
    if ((digits != 2 && digits != 4) || s[end - 1] != '0' || s[i] == '0') return 0;
    std::size_t suffix = 0;
    if (startsWith(s, end, "er")) suffix = 2;
    // "ern" also begins with "er", so the longer ending is tested last and wins. "80ers" fails
    // below, as a letter follows the two taken.
    if (startsWith(s, end, "ern")) suffix = 3;
    if (suffix == 0 || letterAt(s, end + suffix)) return 0;
    const unsigned value = digitValue(s, i, end);
    if (digits == 4 && (value < 1000 || value > 2090)) return 0;
    if (digits == 4) {
        appendYear(out, value);
    } else {
        appendCardinal(out, value);
    }
    // The ending is joined to the number word: "achtzig" and "er" give "achtziger".
    out.append(s.substr(end, suffix));
    return end + suffix;
}

std::size_t trySpacedDate(Text s, std::size_t i, std::string& out) {
    const std::size_t dayEnd = digitsEnd(s, i);
    if (dayEnd - i > 2 || dayEnd >= s.size() || s[dayEnd] != '.') return 0;
    const std::size_t monthBegin = skipBlanks(s, dayEnd + 1);
    const std::size_t monthEnd = digitsEnd(s, monthBegin);
    if (monthEnd == monthBegin || monthEnd - monthBegin > 2 || monthEnd >= s.size() ||
        s[monthEnd] != '.')
        return 0;
    const std::size_t yearBegin = skipBlanks(s, monthEnd + 1);
    const std::size_t yearEnd = digitsEnd(s, yearBegin);
    // At least one blank is required; "3.10.1990" is left to tryDate.
    if (yearEnd - yearBegin != 4 || (monthBegin == dayEnd + 1 && yearBegin == monthEnd + 1))
        return 0;
    // Read as the date written without blanks, after the same word.
    const Word before = wordBefore(s, i);
    std::string date(before.view());
    date += ' ';
    // Where the day starts in the rebuilt text: "am 3. 10. 1990" becomes "am 3.10.1990" with `at`
    // 3.
    const std::size_t at = date.size();
    date.append(s.substr(i, dayEnd + 1 - i));
    date.append(s.substr(monthBegin, monthEnd + 1 - monthBegin));
    date.append(s.substr(yearBegin, yearEnd - yearBegin));
    if (yearEnd < s.size() && !numberEndsAt(s, yearEnd)) return 0;
    // tryDate must use up the whole rebuilt text; a shorter match would not fit the yearEnd
    // returned here.
    if (tryDate(date, at, out) != date.size()) {
        out.clear();
        return 0;
    }
    return yearEnd;
}

}  // namespace vk::speechlib::normalizer
