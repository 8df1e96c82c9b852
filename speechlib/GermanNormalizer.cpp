#include "speechlib/GermanNormalizer.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "speechlib/GermanNumberWords.h"

// The text is scanned once. At the start of a number or a word the patterns are tried in
// turn; each looks at a bounded stretch (digit runs aside, which are then skipped whole), and
// a pattern that fails leaves the text to be copied unchanged. Patterns may reach across
// blanks but never across a line break, which is what makes cutting the text cheap and safe.

namespace vk::speechlib {
namespace {

using Text = std::string_view;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAsciiLetter(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The literals are a few bytes long: a loop beats a call to memcmp.
bool startsWith(Text s, std::size_t i, Text literal) {
    if (i > s.size() || s.size() - i < literal.size()) return false;
    for (std::size_t k = 0; k < literal.size(); ++k)
        if (s[i + k] != literal[k]) return false;
    return true;
}

unsigned digitValue(Text s, std::size_t begin, std::size_t end) {
    unsigned value = 0;
    for (std::size_t i = begin; i < end; ++i) value = value * 10 + unsigned(s[i] - '0');
    return value;
}

std::size_t digitsEnd(Text s, std::size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

// --- Characters --------------------------------------------------------------------------

constexpr char32_t kBadCodePoint = 0xFFFD;

char32_t codePointAt(Text s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return lead;
    std::size_t length = 0;
    char32_t cp = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        cp = lead & 0x07;
    } else {
        return kBadCodePoint;
    }
    if (s.size() - i < length) return kBadCodePoint;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next & 0xC0) != 0x80) return kBadCodePoint;
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp;
}

// The code point that ends just before i (i > 0).
char32_t codePointBefore(Text s, std::size_t i) {
    std::size_t j = i - 1;
    for (int back = 0; back < 3 && j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80;
         ++back)
        --j;
    return codePointAt(s, j);
}

// Letters of the scripts a German text meets, and combining marks, which belong to the letter
// before them ("u" + U+0308).
bool isLetter(char32_t c) {
    if (c < 0x80) return isAsciiLetter(static_cast<char>(c));
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x300 && c <= 0x52F) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

bool isWordChar(char32_t c) { return (c >= '0' && c <= '9') || isLetter(c); }

bool letterAt(Text s, std::size_t i) { return i < s.size() && isLetter(codePointAt(s, i)); }
bool wordCharAt(Text s, std::size_t i) { return i < s.size() && isWordChar(codePointAt(s, i)); }
bool letterBefore(Text s, std::size_t i) { return i > 0 && isLetter(codePointBefore(s, i)); }
bool wordCharBefore(Text s, std::size_t i) { return i > 0 && isWordChar(codePointBefore(s, i)); }

bool upperAt(Text s, std::size_t i) {
    if (i >= s.size()) return false;
    const char32_t c = codePointAt(s, i);
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// A word that ends here: "Uhr" but not "Uhrzeit".
bool wordAt(Text s, std::size_t i, Text word) {
    return startsWith(s, i, word) && !letterAt(s, i + word.size());
}

// Blanks inside a pattern: space, tab and the no-break spaces; never a line break.
std::size_t blankLengthAt(Text s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (s[i] == ' ' || s[i] == '\t') return 1;
    if (startsWith(s, i, "\u00A0")) return 2;
    if (startsWith(s, i, "\u202F") || startsWith(s, i, "\u2009")) return 3;
    return 0;
}

std::size_t skipBlanks(Text s, std::size_t i) {
    while (std::size_t length = blankLengthAt(s, i)) i += length;
    return i;
}

std::size_t skipBlanksBack(Text s, std::size_t i) {
    for (;;) {
        if (i >= 1 && (s[i - 1] == ' ' || s[i - 1] == '\t')) {
            i -= 1;
        } else if (i >= 2 && startsWith(s, i - 2, "\u00A0")) {
            i -= 2;
        } else if (i >= 3 && (startsWith(s, i - 3, "\u202F") || startsWith(s, i - 3, "\u2009"))) {
            i -= 3;
        } else {
            return i;
        }
    }
}

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// A number may start at i: not glued to a word, and not the second part of "1.2" or "3,14".
bool numberStartsAt(Text s, std::size_t i) {
    if (wordCharBefore(s, i)) return false;
    return !(i >= 2 && (s[i - 1] == '.' || s[i - 1] == ',' || s[i - 1] == ':') &&
             isDigit(s[i - 2]));
}

// A number may end at i: nothing glued to it, and no further "." / "," / ":" group.
bool numberEndsAt(Text s, std::size_t i) {
    if (i >= s.size()) return true;
    if (wordCharAt(s, i)) return false;
    return !((s[i] == '.' || s[i] == ',' || s[i] == ':') && i + 1 < s.size() && isDigit(s[i + 1]));
}

// A full stop at `end - 1` ends the sentence as well: at a line end or the end of the text,
// and, for words that can close a sentence, before a capitalised word.
bool endsSentence(Text s, std::size_t end, bool closesSentences) {
    const std::size_t p = skipBlanks(s, end);
    if (p >= s.size() || isLineBreak(s[p])) return true;
    return closesSentences && p > end && upperAt(s, p);
}

// The word that ends at the blanks before i, its ASCII letters in lower case: "Am 3." -> "am".
// Empty when no blank stands between, when there is no word or it is too long to be one of
// the short words looked for.
struct Word {
    char text[16] = {};
    std::size_t size = 0;
    Text view() const { return Text(text, size); }
};

// The letters that end at `end`, as a Word.
Word wordEndingAt(Text s, std::size_t end) {
    Word word;
    std::size_t begin = end;
    // UTF-8 bytes count as letters here: the words looked for are all short.
    auto letterByte = [&](std::size_t k) {
        return isAsciiLetter(s[k]) || static_cast<unsigned char>(s[k]) >= 0x80;
    };
    while (begin > 0 && end - begin < sizeof word.text && letterByte(begin - 1)) --begin;
    if (begin == end || end - begin >= sizeof word.text || (begin > 0 && letterByte(begin - 1)) ||
        (begin > 0 && isDigit(s[begin - 1])))
        return word;
    for (std::size_t k = begin; k < end; ++k) {
        const char c = s[k];
        word.text[word.size++] = isAsciiUpper(c) ? static_cast<char>(c | 0x20) : c;
    }
    return word;
}

Word wordBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    if (end == i) return {};
    return wordEndingAt(s, end);
}

// The same, where the word may end in a full stop or colon: "S. 12", "Tel.: 030".
Word wordOrAbbreviationBefore(Text s, std::size_t i) {
    std::size_t end = skipBlanksBack(s, i);
    if (end == i) return {};
    if (end > 0 && s[end - 1] == ':') --end;
    if (end > 0 && s[end - 1] == '.') --end;
    return wordEndingAt(s, end);
}

template <typename List>
bool oneOf(Text word, const List& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

// The word after the blanks at i (letters only, UTF-8 included): its end, or i.
std::size_t letterWordEnd(Text s, std::size_t i) {
    while (i < s.size()) {
        if (isAsciiLetter(s[i])) {
            ++i;
        } else if (static_cast<unsigned char>(s[i]) >= 0x80 && letterAt(s, i)) {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        } else {
            break;
        }
    }
    return i;
}

// --- Dates and ordinals ------------------------------------------------------------------

constexpr auto kMonths =
    std::to_array<Text>({"Januar", "Februar", "März", "April", "Mai", "Juni", "Juli", "August",
                         "September", "Oktober", "November", "Dezember"});

// Abbreviated months with their full stop. "Jan." is also a name: see monthAt.
struct MonthAbbreviation {
    Text written;
    unsigned month;
};
constexpr auto kMonthAbbreviations = std::to_array<MonthAbbreviation>({{"Jan.", 1},
                                                                       {"Feb.", 2},
                                                                       {"Mär.", 3},
                                                                       {"Mrz.", 3},
                                                                       {"Apr.", 4},
                                                                       {"Jun.", 6},
                                                                       {"Jul.", 7},
                                                                       {"Aug.", 8},
                                                                       {"Sept.", 9},
                                                                       {"Sep.", 9},
                                                                       {"Okt.", 10},
                                                                       {"Nov.", 11},
                                                                       {"Dez.", 12}});

// The month at i (1..12), or 0: its name ("März"), or its abbreviation ("Mär.", "Okt.")
// when `abbreviated` allows it; in lower case ("märz") only when `lowerCase` allows it.
unsigned monthAt(Text s, std::size_t i, std::size_t* end, bool abbreviated = false,
                 bool lowerCase = false) {
    if (i >= s.size()) return 0;
    char first = s[i];
    if (lowerCase && first >= 'a' && first <= 'z') first = static_cast<char>(first - 0x20);
    // Most words are no month; their first two letters tell at once.
    switch (first) {
        case 'J':
        case 'F':
        case 'M':
        case 'A':
        case 'S':
        case 'O':
        case 'N':
        case 'D': break;
        default: return 0;
    }
    if (i + 1 >= s.size()) return 0;
    switch (s[i + 1]) {
        case 'a':
        case 'e':
        case '\xC3':
        case 'r':
        case 'p':
        case 'u':
        case 'k':
        case 'o': break;
        default: return 0;
    }
    auto sameFrom = [&](Text name) {
        if (s.size() - i < name.size() || first != name[0]) return false;
        for (std::size_t k = 1; k < name.size(); ++k)
            if (s[i + k] != name[k]) return false;
        return true;
    };
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        if (sameFrom(kMonths[m]) && !letterAt(s, i + kMonths[m].size())) {
            *end = i + kMonths[m].size();
            return unsigned(m + 1);
        }
    }
    if (!abbreviated) return 0;
    for (const MonthAbbreviation& a : kMonthAbbreviations) {
        if (sameFrom(a.written)) {
            *end = i + a.written.size();
            return a.month;
        }
    }
    return 0;
}

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool isDate(unsigned day, unsigned month, unsigned year) {
    static constexpr std::array<unsigned, 12> kDays = {31, 29, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    return !(month == 2 && day == 29 && !isLeapYear(year));
}

// The ending of an ordinal after the word before it: "der dritte", "am dritten", "zum
// dritten Mal"; none when the word does not tell.
Text articleEnding(Text word) {
    static constexpr auto kE =
        std::to_array<Text>({"der", "die", "das", "eine", "meine", "deine", "seine", "ihre",
                             "unsere", "eure", "jede", "diese", "keine"});
    static constexpr auto kEn = std::to_array<Text>(
        {"dem",   "den",     "des",     "am",     "im",     "vom",    "zum",    "zur",    "beim",
         "einem", "einen",   "eines",   "einer",  "meinem", "meinen", "seinem", "seinen", "ihrem",
         "ihren", "unserem", "unseren", "diesem", "diesen", "jedem",  "jeden",  "keinen"});
    if (oneOf(word, kE)) return "e";
    if (oneOf(word, kEn)) return "en";
    return {};
}

// A date's day: as after an article, after "seit", "bis", "ab" as after "am"; with no such
// word before it the ending is "-er" ("Montag, zweiter März").
Text dateEnding(Text word) {
    static constexpr auto kPrepositions = std::to_array<Text>({"seit", "bis", "ab"});
    if (oneOf(word, kPrepositions)) return "en";
    return articleEnding(word);
}

Text dayEnding(Text s, std::size_t i) {
    const Text ending = dateEnding(wordBefore(s, i).view());
    return ending.empty() ? "er" : ending;
}

void appendDate(std::string& out, unsigned day, unsigned month, unsigned year, Text ending) {
    appendOrdinal(out, day, ending);
    out += ' ';
    out += kMonths[month - 1];
    if (year != 0) {
        out += ' ';
        appendYear(out, year);
    }
}

struct NumericDate {
    unsigned day = 0;
    unsigned month = 0;
    unsigned year = 0;  // 0: none written
    std::size_t end = 0;
};

// "19.12.2026", "7.3.2009", "24.12.99" or "19.12." (a real calendar date).
bool parseNumericDate(Text s, std::size_t i, NumericDate* out) {
    const std::size_t dayEnd = digitsEnd(s, i);
    if (dayEnd == i || dayEnd - i > 2 || dayEnd >= s.size() || s[dayEnd] != '.') return false;
    const std::size_t monthBegin = dayEnd + 1;
    const std::size_t monthEnd = digitsEnd(s, monthBegin);
    const std::size_t monthLength = monthEnd - monthBegin;
    if (monthLength < 1 || monthLength > 2 || monthEnd >= s.size() || s[monthEnd] != '.')
        return false;
    NumericDate date;
    date.day = digitValue(s, i, dayEnd);
    date.month = digitValue(s, monthBegin, monthEnd);
    const std::size_t yearBegin = monthEnd + 1;
    const std::size_t yearEnd = digitsEnd(s, yearBegin);
    const std::size_t yearLength = yearEnd - yearBegin;
    if (yearLength == 0) {
        date.end = yearBegin;
        *out = date;
        return !wordCharAt(s, yearBegin) && isDate(date.day, date.month, 2000);
    }
    // Two-digit years only in the full "dd.mm.yy" form: "1.2.30" looks more like a version.
    const bool twoDigitYear = yearLength == 2 && dayEnd - i == 2 && monthLength == 2;
    if ((yearLength != 4 && !twoDigitYear) || !numberEndsAt(s, yearEnd)) return false;
    date.year = digitValue(s, yearBegin, yearEnd);
    if (twoDigitYear) {
        date.year += date.year < 70 ? 2000 : 1900;
    } else if (date.year < 1000) {
        return false;
    }
    date.end = yearEnd;
    *out = date;
    return isDate(date.day, date.month, date.year);
}

void appendNumericDate(std::string& out, Text s, const NumericDate& date, Text ending) {
    appendDate(out, date.day, date.month, date.year, ending);
    if (date.year == 0 && endsSentence(s, date.end, true)) out += '.';
}

// "19.12.2026", "7.3.2009", "24.12.99"; and "19.12." after an article or date word
// ("am 19.12."): without a year "Kapitel 3.12." is no date.
std::size_t tryDate(Text s, std::size_t i, std::string& out) {
    NumericDate date;
    if (!parseNumericDate(s, i, &date)) return 0;
    const Text word = dateEnding(wordBefore(s, i).view());
    if (date.year == 0 && word.empty()) return 0;
    appendNumericDate(out, s, date, word.empty() ? "er" : word);
    return date.end;
}

// "2003-03-02": year, month and day with hyphens, as in ISO 8601.
std::size_t tryIsoDate(Text s, std::size_t i, std::string& out) {
    if (digitsEnd(s, i) != i + 4 || !startsWith(s, i + 4, "-") || digitsEnd(s, i + 5) != i + 7 ||
        !startsWith(s, i + 7, "-") || digitsEnd(s, i + 8) != i + 10)
        return 0;
    const std::size_t end = i + 10;
    if (!numberEndsAt(s, end) ||
        (startsWith(s, end, "-") && isDigit(end + 1 < s.size() ? s[end + 1] : 'x')))
        return 0;
    const unsigned year = digitValue(s, i, i + 4);
    const unsigned month = digitValue(s, i + 5, i + 7);
    const unsigned day = digitValue(s, i + 8, i + 10);
    if (year < 1000 || !isDate(day, month, year)) return 0;
    appendDate(out, day, month, year, dayEnding(s, i));
    return end;
}

// "3." as a day: 1..31 with a full stop. Returns the position after the full stop, or 0.
std::size_t dayOrdinalAt(Text s, std::size_t i, unsigned* day) {
    const std::size_t end = digitsEnd(s, i);
    if (end == i || end - i > 2 || end >= s.size() || s[end] != '.') return 0;
    *day = digitValue(s, i, end);
    return *day >= 1 && *day <= 31 ? end + 1 : 0;
}

// A month after a day: named, abbreviated or in lower case ("3. Mär.", "3. märz").
bool monthAfterDay(Text s, std::size_t i) {
    std::size_t end = 0;
    return monthAt(s, i, &end, true, true) != 0;
}

// "3. März", "3. bis 5. März", "3. und 4. März", "3.–5. März": the days as ordinals, their
// full stops gone so that the engine makes no sentence break before the month.
std::size_t tryOrdinal(Text s, std::size_t i, std::string& out) {
    unsigned first = 0;
    const std::size_t afterFirst = dayOrdinalAt(s, i, &first);
    if (afterFirst == 0) return 0;
    const Text ending = dayEnding(s, i);
    const std::size_t next = skipBlanks(s, afterFirst);
    if (monthAfterDay(s, next)) {
        appendOrdinal(out, first, ending);
        return afterFirst;
    }

    std::size_t connectorEnd = 0;
    bool dash = false;
    if (next > afterFirst && (wordAt(s, next, "bis") || wordAt(s, next, "und"))) {
        connectorEnd = next + 3;
        if (skipBlanks(s, connectorEnd) == connectorEnd) return 0;
    } else if (next > afterFirst && wordAt(s, next, "oder")) {
        connectorEnd = next + 4;
        if (skipBlanks(s, connectorEnd) == connectorEnd) return 0;
    } else if (startsWith(s, next, "-")) {
        connectorEnd = next + 1;
        dash = true;
    } else if (startsWith(s, next, "\u2013")) {
        connectorEnd = next + 3;
        dash = true;
    } else {
        return 0;
    }
    const std::size_t secondBegin = skipBlanks(s, connectorEnd);
    // "vom 27.–30.12.", "3. bis 5.5.2024": the second day is a whole date.
    NumericDate until;
    if (parseNumericDate(s, secondBegin, &until)) {
        appendOrdinal(out, first, ending);
        if (dash) {
            out += " bis ";
        } else {
            out.append(s.substr(afterFirst, secondBegin - afterFirst));
        }
        appendNumericDate(out, s, until, ending);
        return until.end;
    }
    unsigned second = 0;
    const std::size_t afterSecond = dayOrdinalAt(s, secondBegin, &second);
    if (afterSecond == 0 || !monthAfterDay(s, skipBlanks(s, afterSecond))) return 0;
    appendOrdinal(out, first, ending);
    if (dash) {
        out += " bis ";
    } else {
        out.append(s.substr(afterFirst, secondBegin - afterFirst));
    }
    appendOrdinal(out, second, ending);
    return afterSecond;
}

// Words that often begin a sentence: after "3." they tell that the number ended one.
bool beginsSentences(Text word) {
    static constexpr auto kWords = std::to_array<Text>(
        {"Der",    "Die",    "Das",         "Den",       "Dem",     "Des",      "Ein",    "Eine",
         "Er",     "Sie",    "Es",          "Wir",       "Ich",     "Ihr",      "Man",    "Dann",
         "Danach", "Dort",   "Hier",        "Heute",     "Morgen",  "Aber",     "Und",    "Doch",
         "Also",   "So",     "Da",          "Nun",       "Jetzt",   "Auch",     "Noch",   "Wenn",
         "Als",    "Im",     "In",          "Am",        "An",      "Auf",      "Bei",    "Mit",
         "Nach",   "Um",     "Von",         "Vor",       "Zu",      "Zum",      "Zur",    "Seit",
         "Bis",    "Für",    "Mein",        "Dein",      "Sein",    "Unser",    "Diese",  "Dieser",
         "Dieses", "Was",    "Wer",         "Wie",       "Wo",      "Warum",    "Bitte",  "Kein",
         "Keine",  "Alle",   "Viele",       "Damit",     "Deshalb", "Trotzdem", "Leider", "Gestern",
         "Später", "Zuerst", "Schließlich", "Insgesamt", "Das"});
    return oneOf(word, kWords);
}

// "im 20. Jahrhundert", "zum 3. Mal", "der 100. Geburtstag": an ordinal before a noun, its
// ending told by the word before; with none "-er" ("100. Geburtstag", "Er wurde 3. Sieger").
// Without an article a number with a full stop may as well end a sentence, so then only
// when the word before is no noun ("Zimmer 12. Dort ...") and the word after does not
// begin sentences ("Wir waren 3. Dann ...").
std::size_t tryCountOrdinal(Text s, std::size_t i, std::string& out) {
    const std::size_t end = digitsEnd(s, i);
    if (end - i > 3 || end >= s.size() || s[end] != '.' || s[i] == '0') return 0;
    const std::size_t next = skipBlanks(s, end + 1);
    std::size_t monthEnd = 0;
    if (next == end + 1 || !upperAt(s, next) || monthAt(s, next, &monthEnd, true)) return 0;
    const Word before = wordBefore(s, i);
    Text ending = articleEnding(before.view());
    if (ending.empty()) {
        const std::size_t wordEnd = letterWordEnd(s, next);
        if (beginsSentences(s.substr(next, wordEnd - next))) return 0;
        const std::size_t p = skipBlanksBack(s, i);
        if (before.size != 0) {
            // The word before is written as it stands: a capital marks a noun ("Zimmer").
            if (upperAt(s, p - before.size)) return 0;
        } else if (p > 0 && (letterBefore(s, p) ||
                             std::string_view(".:").find(s[p - 1]) != std::string_view::npos)) {
            // A word too long to know, or a sentence before it ("Es kam. 3. Platz"). Not "!"
            // or "?": a cut may follow them, and the part after must read the same.
            return 0;
        }
        ending = "er";
    }
    appendOrdinal(out, digitValue(s, i, end), ending);
    return end + 1;
}

// --- Numbers -----------------------------------------------------------------------------

struct Integer {
    std::uint64_t value = 0;
    std::size_t end = 0;
    bool grouped = false;
};

// "1234" or "1.234.567"; no leading zeros, at most 18 digits.
bool parseInteger(Text s, std::size_t i, Integer* out) {
    std::size_t end = digitsEnd(s, i);
    const std::size_t length = end - i;
    if (length == 0 || length > 18 || (s[i] == '0' && length > 1)) return false;
    std::uint64_t value = 0;
    for (std::size_t k = i; k < end; ++k) value = value * 10 + std::uint64_t(s[k] - '0');
    bool grouped = false;
    if (length <= 3 && s[i] != '0') {
        std::size_t digits = length;
        while (end < s.size() && s[end] == '.' && digitsEnd(s, end + 1) == end + 4) {
            digits += 3;
            if (digits > 18) return false;
            value = value * 1000 + digitValue(s, end + 1, end + 4);
            end += 4;
            grouped = true;
        }
    }
    *out = {value, end, grouped};
    return true;
}

// A number with decimals or none: "12.500", "3,14", "7".
struct Decimal {
    Integer integer;
    std::size_t fractionBegin = 0;  // 0: none
    std::size_t end = 0;
    bool isOne() const { return integer.value == 1 && fractionBegin == 0; }
};

bool parseDecimal(Text s, std::size_t i, Decimal* out) {
    if (!parseInteger(s, i, &out->integer)) return false;
    out->end = out->integer.end;
    out->fractionBegin = 0;
    if (out->end + 1 < s.size() && s[out->end] == ',' && isDigit(s[out->end + 1])) {
        out->fractionBegin = out->end + 1;
        out->end = digitsEnd(s, out->fractionBegin);
    }
    return numberEndsAt(s, out->end);
}

void appendDecimal(std::string& out, Text s, const Decimal& number, One one = One::Counted) {
    if (number.fractionBegin == 0) {
        appendCardinal(out, number.integer.value, one);
        return;
    }
    appendCardinal(out, number.integer.value);
    out += " Komma ";
    appendDigitWords(out, s.substr(number.fractionBegin, number.end - number.fractionBegin));
}

// "12.500", "1.000.000", "3,14", "1.000,5". Plain integers are left to the engine.
std::size_t tryNumber(Text s, std::size_t i, std::string& out) {
    Decimal number;
    if (!parseDecimal(s, i, &number) || (!number.integer.grouped && number.fractionBegin == 0))
        return 0;
    appendDecimal(out, s, number);
    return number.end;
}

// --- Amounts -----------------------------------------------------------------------------

struct Currency {
    Text written;
    bool before;  // may stand before the number ("€ 5", "$5")
    bool after;   // may stand after it ("5 €", "5 Euro")
    Text name;
    Text small;     // the name of its hundredth
    bool dotCents;  // "$12.50" has cents after a full stop
};

constexpr auto kCurrencies = std::to_array<Currency>({
    {"\u20AC", true, true, "Euro", "Cent", false},
    {"EUR", true, true, "Euro", "Cent", false},
    {"Euro", false, true, "Euro", "Cent", false},
    {"$", true, true, "Dollar", "Cent", true},
    {"US$", true, true, "Dollar", "Cent", true},
    {"USD", true, true, "Dollar", "Cent", true},
    {"Dollar", false, true, "Dollar", "Cent", true},
    {"\u00A3", true, true, "Pfund", "Pence", true},
    {"GBP", true, true, "Pfund", "Pence", true},
    {"Pfund", false, true, "Pfund", "Pence", true},
    {"CHF", true, true, "Franken", "Rappen", true},
    {"sFr.", true, true, "Franken", "Rappen", true},
    {"Franken", false, true, "Franken", "Rappen", true},
});

// The currency at i, standing before or after a number.
const Currency* currencyAt(Text s, std::size_t i, bool before, std::size_t* end) {
    if (i >= s.size()) return nullptr;
    switch (s[i]) {  // most places hold none: their first byte tells at once
        case '\xE2':
        case 'E':
        case '$':
        case 'U':
        case '\xC2':
        case 'G':
        case 'P':
        case 'C':
        case 's':
        case 'D':
        case 'F': break;
        default: return nullptr;
    }
    for (const Currency& c : kCurrencies) {
        if (!(before ? c.before : c.after) || s[i] != c.written[0] || !startsWith(s, i, c.written))
            continue;
        const std::size_t e = i + c.written.size();
        if (isAsciiLetter(c.written.back()) && letterAt(s, e)) continue;
        *end = e;
        return &c;
    }
    return nullptr;
}

// Millions and milliards after a number: "2 Mio.", "1,5 Mrd.", "2 Millionen".
struct Scale {
    Text written;
    Text singular;
    Text plural;
};

constexpr auto kNumberScales = std::to_array<Scale>({
    {"Mio.", "Million", "Millionen"},
    {"Mrd.", "Milliarde", "Milliarden"},
    {"Tsd.", "tausend", "tausend"},
    {"Millionen", "Million", "Millionen"},
    {"Million", "Million", "Millionen"},
    {"Milliarden", "Milliarde", "Milliarden"},
    {"Milliarde", "Milliarde", "Milliarden"},
});

const Scale* scaleAt(Text s, std::size_t i, std::size_t* end) {
    if (i >= s.size() || (s[i] != 'M' && s[i] != 'T')) return nullptr;
    for (const Scale& scale : kNumberScales) {
        if (!startsWith(s, i, scale.written)) continue;
        const std::size_t e = i + scale.written.size();
        if (letterAt(s, e)) continue;
        *end = e;
        return &scale;
    }
    return nullptr;
}

void appendScaled(std::string& out, Text s, const Decimal& number, const Scale& scale) {
    appendDecimal(out, s, number, One::Feminine);
    out += ' ';
    out += number.isOne() ? scale.singular : scale.plural;
}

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
    const bool dot = dotCents && !amount.number.integer.grouped && end < s.size() && s[end] == '.';
    if (comma || dot) {
        const std::size_t centsEnd = digitsEnd(s, end + 1);
        if (centsEnd == end + 3) {
            amount.cents = digitValue(s, end + 1, centsEnd);
            amount.hasCents = true;
            end = centsEnd;
        } else if (centsEnd != end + 1) {
            if (!comma) return false;
            amount.number.fractionBegin = end + 1;  // "5,5 €": a decimal
            end = centsEnd;
        } else if (!comma) {
        } else if (startsWith(s, end + 1, "--")) {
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
    if (units == 0 && amount.cents != 0) {
        appendCardinal(out, amount.cents, One::Masculine);
        out += ' ';
        out += currency.small;
        return;
    }
    appendCardinal(out, units, One::Masculine);
    out += ' ';
    out += currency.name;
    if (amount.cents != 0) {
        out += ' ';
        appendCardinal(out, amount.cents);
    }
}

// "5,50 €", "12,99 EUR", "3,20 Euro", "12.50 CHF", "2 Mio. €", "1,5 Mrd. Euro".
std::size_t tryAmount(Text s, std::size_t i, std::string& out) {
    Amount amount;
    if (!parseAmount(s, i, true, &amount)) return 0;
    std::size_t p = skipBlanks(s, amount.end);
    std::size_t scaleEnd = 0;
    const Scale* scale = scaleAt(s, p, &scaleEnd);
    if (scale != nullptr) {
        // "2,50 Mio. €": two decimals before a scale are no cents.
        if (amount.hasCents && s[amount.number.integer.end] != ',') return 0;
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

// "€ 5,50", "EUR 12,99", "$5", "£3,50", "CHF 12.50", "€2 Millionen"; i is at the currency.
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

// "2 Mio.", "1 Million", "1,5 Mrd. Menschen": a number with a scale word, no currency.
std::size_t tryScaled(Text s, std::size_t i, std::string& out) {
    Decimal number;
    if (!parseDecimal(s, i, &number)) return 0;
    const std::size_t p = skipBlanks(s, number.end);
    std::size_t end = 0;
    const Scale* scale = p > number.end ? scaleAt(s, p, &end) : nullptr;
    if (scale == nullptr) return 0;
    appendScaled(out, s, number, *scale);
    if (scale->written.back() == '.' && endsSentence(s, end, false)) out += '.';
    return end;
}

// --- The number one before a noun -------------------------------------------------------

enum class Gender { Masculine, Feminine, Neuter };

// "1" before a noun of that gender: "ein Kilometer", "eine Stunde"; after a preposition that
// takes the dative "nach einem Kilometer", "in einer Stunde"; after one that takes the
// accusative "für einen Tag", "für eine Stunde", "für ein Jahr".
Text oneBefore(Text s, std::size_t i, Gender gender) {
    static constexpr auto kDative = std::to_array<Text>(
        {"in", "nach", "vor", "seit", "mit", "bei", "von", "aus", "zu", "ab", "gegenüber"});
    static constexpr auto kAccusative = std::to_array<Text>({"für", "durch", "gegen", "ohne"});
    const Word before = wordBefore(s, i);
    if (oneOf(before.view(), kDative)) return gender == Gender::Feminine ? "einer" : "einem";
    if (oneOf(before.view(), kAccusative))
        return gender == Gender::Feminine ? "eine" : gender == Gender::Masculine ? "einen" : "ein";
    return gender == Gender::Feminine ? "eine" : "ein";
}

// --- Units -------------------------------------------------------------------------------

struct Unit {
    Text written;
    Text singular;
    Text plural;
    Gender gender;
};

// Longer signs first: "km/h" before "km", "mm" before "m".
constexpr auto kUnits = std::to_array<Unit>({
    {"km/h", "Kilometer pro Stunde", "Kilometer pro Stunde", Gender::Masculine},
    {"m/s", "Meter pro Sekunde", "Meter pro Sekunde", Gender::Masculine},
    {"km\u00B2", "Quadratkilometer", "Quadratkilometer", Gender::Masculine},
    {"km", "Kilometer", "Kilometer", Gender::Masculine},
    {"cm\u00B2", "Quadratzentimeter", "Quadratzentimeter", Gender::Masculine},
    {"cm", "Zentimeter", "Zentimeter", Gender::Masculine},
    {"mm", "Millimeter", "Millimeter", Gender::Masculine},
    {"m\u00B2", "Quadratmeter", "Quadratmeter", Gender::Masculine},
    {"m\u00B3", "Kubikmeter", "Kubikmeter", Gender::Masculine},
    {"qm", "Quadratmeter", "Quadratmeter", Gender::Masculine},
    {"min.", "Minute", "Minuten", Gender::Feminine},
    {"min", "Minute", "Minuten", Gender::Feminine},
    {"Min.", "Minute", "Minuten", Gender::Feminine},
    {"ms", "Millisekunde", "Millisekunden", Gender::Feminine},
    {"mg", "Milligramm", "Milligramm", Gender::Neuter},
    {"ml", "Milliliter", "Milliliter", Gender::Masculine},
    {"m", "Meter", "Meter", Gender::Masculine},
    {"kg", "Kilogramm", "Kilogramm", Gender::Neuter},
    {"g", "Gramm", "Gramm", Gender::Neuter},
    {"t", "Tonne", "Tonnen", Gender::Feminine},
    {"l", "Liter", "Liter", Gender::Masculine},
    {"\u00B0C", "Grad Celsius", "Grad Celsius", Gender::Masculine},
    {"\u00B0", "Grad", "Grad", Gender::Masculine},
    {"%", "Prozent", "Prozent", Gender::Neuter},
    {"\u2030", "Promille", "Promille", Gender::Neuter},
    {"h", "Stunde", "Stunden", Gender::Feminine},
    {"Std.", "Stunde", "Stunden", Gender::Feminine},
    {"Sek.", "Sekunde", "Sekunden", Gender::Feminine},
    {"sek.", "Sekunde", "Sekunden", Gender::Feminine},
    {"s", "Sekunde", "Sekunden", Gender::Feminine},
    {"kWh", "Kilowattstunde", "Kilowattstunden", Gender::Feminine},
    {"kW", "Kilowatt", "Kilowatt", Gender::Neuter},
    {"kHz", "Kilo-Hertz", "Kilo-Hertz", Gender::Neuter},
    {"MHz", "Mega-Hertz", "Mega-Hertz", Gender::Neuter},
    {"GHz", "Giga-Hertz", "Giga-Hertz", Gender::Neuter},
    {"Hz", "Hertz", "Hertz", Gender::Neuter},
    // "Megabyte" is read "Megabüte".
    {"KB", "Kilobait", "Kilobait", Gender::Neuter},
    {"kB", "Kilobait", "Kilobait", Gender::Neuter},
    {"MB", "Megabait", "Megabait", Gender::Neuter},
    {"GB", "Gigabait", "Gigabait", Gender::Neuter},
    {"TB", "Terabait", "Terabait", Gender::Neuter},
    {"ha", "Hektar", "Hektar", Gender::Masculine},
    {"EL", "Esslöffel", "Esslöffel", Gender::Masculine},
    {"TL", "Teelöffel", "Teelöffel", Gender::Masculine},
});

// Whether a byte begins one of the units: most places hold none.
constexpr auto kUnitFirstBytes = [] {
    std::array<bool, 256> first{};
    for (const Unit& unit : kUnits) first[static_cast<unsigned char>(unit.written[0])] = true;
    return first;
}();

// The unit at i: its sign must end there ("5 m" but not "5 mal").
const Unit* unitAt(Text s, std::size_t i, std::size_t* end) {
    if (i >= s.size() || !kUnitFirstBytes[static_cast<unsigned char>(s[i])]) return nullptr;
    for (const Unit& unit : kUnits) {
        if (s[i] != unit.written[0] || !startsWith(s, i, unit.written)) continue;
        const std::size_t e = i + unit.written.size();
        if (wordCharAt(s, e) || startsWith(s, e, "/") || startsWith(s, e, "\u00B2") ||
            startsWith(s, e, "\u00B3"))
            continue;
        *end = e;
        return &unit;
    }
    return nullptr;
}

// A count is mostly followed by a noun, which German writes with a capital: the full stop of
// "5 min." or "2 Mio." stays only at a line end or the end of the text.
void appendUnit(std::string& out, Text s, std::size_t end, const Unit& unit, bool one) {
    out += ' ';
    out += one ? unit.singular : unit.plural;
    if (unit.written.back() == '.' && endsSentence(s, end, false)) out += '.';
}

// "200 km/h", "1,1 cm", "5 %", "5%", "1 km", "-3 °C" (the minus is the caller's).
std::size_t tryUnit(Text s, std::size_t i, std::string& out) {
    Decimal number;
    if (!parseInteger(s, i, &number.integer)) return 0;
    number.end = number.integer.end;
    if (number.end + 1 < s.size() && s[number.end] == ',' && isDigit(s[number.end + 1])) {
        number.fractionBegin = number.end + 1;
        number.end = digitsEnd(s, number.fractionBegin);
    }
    if (number.end < s.size() && isDigit(s[number.end])) return 0;
    std::size_t end = 0;
    const Unit* unit = unitAt(s, skipBlanks(s, number.end), &end);
    if (unit == nullptr) return 0;
    // Glued only to signs: "5%" and "5°C" but not "3m", which may be a name.
    if (skipBlanks(s, number.end) == number.end && isAsciiLetter(unit->written[0]) &&
        unit->written != "km" && unit->written != "kg")
        return 0;
    if (number.isOne()) {
        out += oneBefore(s, i, unit->gender);
    } else {
        appendDecimal(out, s, number);
    }
    appendUnit(out, s, end, *unit, number.isOne());
    return end;
}

// --- Fractions ---------------------------------------------------------------------------

// The denominator's word: "drittel", "viertel"; empty for those not read as fractions.
Text fractionWord(unsigned denominator) {
    static constexpr auto kWords =
        std::to_array<Text>({"", "", "halb", "drittel", "viertel", "fünftel", "sechstel", "siebtel",
                             "achtel", "neuntel", "zehntel"});
    if (denominator < kWords.size()) return kWords[denominator];
    if (denominator == 100) return "hundertstel";
    if (denominator == 1000) return "tausendstel";
    return {};
}

struct Fraction {
    unsigned numerator = 0;
    unsigned denominator = 0;
    std::size_t end = 0;
};

// "3/4" or "¾" at i. Only proper fractions: "24/7" and "3/2" may mean something else.
bool parseFraction(Text s, std::size_t i, Fraction* out) {
    if (startsWith(s, i, "\u00BD")) {
        *out = {1, 2, i + 2};
    } else if (startsWith(s, i, "\u00BC")) {
        *out = {1, 4, i + 2};
    } else if (startsWith(s, i, "\u00BE")) {
        *out = {3, 4, i + 2};
    } else {
        const std::size_t numeratorEnd = digitsEnd(s, i);
        if (numeratorEnd == i || numeratorEnd - i > 2 || s[i] == '0' ||
            !startsWith(s, numeratorEnd, "/"))
            return false;
        const std::size_t denominatorEnd = digitsEnd(s, numeratorEnd + 1);
        if (denominatorEnd == numeratorEnd + 1 || denominatorEnd - numeratorEnd > 5) return false;
        *out = {digitValue(s, i, numeratorEnd), digitValue(s, numeratorEnd + 1, denominatorEnd),
                denominatorEnd};
        if (s[numeratorEnd + 1] == '0' || out->numerator >= out->denominator) return false;
        if (out->end < s.size() && (s[out->end] == '/' || s[out->end] == '-')) return false;
    }
    return !fractionWord(out->denominator).empty() && numberEndsAt(s, out->end);
}

void appendFraction(std::string& out, const Fraction& f) {
    appendCardinal(out, f.numerator, One::Masculine);
    out += ' ';
    out += fractionWord(f.denominator);
    if (f.denominator == 2 && f.numerator > 1) out += 'e';  // "drei halbe"
}

// A unit after a fraction: "1/2 TL" -> "ein halb Teelöffel", "1 1/2 h" -> "... Stunden".
std::size_t withUnit(Text s, std::size_t end, bool singular, std::string& out) {
    const std::size_t p = skipBlanks(s, end);
    std::size_t unitEnd = 0;
    const Unit* unit = p > end ? unitAt(s, p, &unitEnd) : nullptr;
    if (unit == nullptr) return end;
    appendUnit(out, s, unitEnd, *unit, singular);
    return unitEnd;
}

// "1/2", "3/4", "½", "1 1/2", "1½", "2 3/4".
std::size_t tryFraction(Text s, std::size_t i, std::string& out) {
    Fraction fraction;
    if (parseFraction(s, i, &fraction)) {
        appendFraction(out, fraction);
        return withUnit(s, fraction.end, true, out);
    }
    const std::size_t wholeEnd = digitsEnd(s, i);
    if (wholeEnd - i > 3 || (s[i] == '0' && wholeEnd - i > 1)) return 0;
    std::size_t p = wholeEnd;
    if (startsWith(s, p, " ")) {
        ++p;
        if (!isDigit(s[p])) return 0;
    } else if (!startsWith(s, p, "\u00BD") && !startsWith(s, p, "\u00BC") &&
               !startsWith(s, p, "\u00BE")) {
        return 0;
    }
    if (!parseFraction(s, p, &fraction)) return 0;
    const unsigned whole = digitValue(s, i, wholeEnd);
    if (fraction.numerator == 1 && fraction.denominator == 2) {
        // "eineinhalb", "zweieinhalb"; after "-zig" the engine reads a glued [g].
        appendCardinal(out, whole, One::Masculine);
        if (whole >= 20) out += ' ';
        out += "einhalb";
    } else {
        appendCardinal(out, whole);
        out += " und ";
        appendFraction(out, fraction);
    }
    return withUnit(s, fraction.end, false, out);
}

// --- Times -------------------------------------------------------------------------------

struct Time {
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    std::size_t end = 0;
};

// "09:05", "09:05:03", "14.30" (with a full stop only where `dot` allows it).
bool parseTime(Text s, std::size_t i, bool dot, Time* out) {
    const std::size_t hourEnd = digitsEnd(s, i);
    if (hourEnd == i || hourEnd - i > 2 || hourEnd >= s.size()) return false;
    const char separator = s[hourEnd];
    if (separator != ':' && !(dot && separator == '.')) return false;
    const std::size_t minuteEnd = digitsEnd(s, hourEnd + 1);
    if (minuteEnd != hourEnd + 3) return false;
    Time time;
    time.hour = digitValue(s, i, hourEnd);
    time.minute = digitValue(s, hourEnd + 1, minuteEnd);
    time.end = minuteEnd;
    if (separator == ':' && time.end + 1 < s.size() && s[time.end] == ':' &&
        isDigit(s[time.end + 1])) {
        const std::size_t secondEnd = digitsEnd(s, time.end + 1);
        if (secondEnd != time.end + 3) return false;
        time.second = digitValue(s, time.end + 1, secondEnd);
        time.end = secondEnd;
    }
    *out = time;
    return time.minute <= 59 && time.second <= 59 &&
           (time.hour <= 23 || (time.hour == 24 && time.minute == 0 && time.second == 0));
}

void appendTime(std::string& out, const Time& time, bool uhr) {
    appendCardinal(out, time.hour, One::Masculine);
    if (uhr || time.minute != 0 || time.second != 0) out += " Uhr";
    if (time.minute != 0) {
        out += ' ';
        appendCardinal(out, time.minute);
    }
    if (time.second != 0) {
        out += " und ";
        appendCardinal(out, time.second, One::Feminine);
        out += time.second == 1 ? " Sekunde" : " Sekunden";
    }
}

// "Uhr" after a time: the position after it, or 0.
std::size_t uhrAfter(Text s, std::size_t end) {
    const std::size_t p = skipBlanks(s, end);
    return wordAt(s, p, "Uhr") ? p + 3 : 0;
}

// A dash between two numbers: "-" or "–", glued or with blanks on both sides. Its end, or 0.
std::size_t rangeDashEnd(Text s, std::size_t i) {
    if (startsWith(s, i, "-")) return i + 1;
    if (startsWith(s, i, "\u2013")) return i + 3;
    const std::size_t p = skipBlanks(s, i);
    const std::size_t dash = startsWith(s, p, "\u2013") ? 3 : startsWith(s, p, "-") ? 1 : 0;
    if (p > i && dash != 0) {
        const std::size_t after = skipBlanks(s, p + dash);
        return after > p + dash ? after : 0;
    }
    return 0;
}

// "09:05", "14:30 Uhr", "09:05:03", "14.30 Uhr" (with a full stop only before "Uhr"), and
// "10:00–12:00 Uhr" ("zehn bis zwölf Uhr").
std::size_t tryTime(Text s, std::size_t i, std::string& out) {
    Time time;
    if (!parseTime(s, i, true, &time)) return 0;
    const bool dot = s[digitsEnd(s, i)] == '.';
    if (!dot) {
        const std::size_t dashEnd = rangeDashEnd(s, time.end);
        Time until;
        if (dashEnd != 0 && dashEnd < s.size() && parseTime(s, dashEnd, false, &until) &&
            numberEndsAt(s, until.end)) {
            const std::size_t uhr = uhrAfter(s, until.end);
            const bool full = time.minute == 0 && time.second == 0;
            appendTime(out, time, !full);
            out += " bis ";
            appendTime(out, until, true);
            return uhr != 0 ? uhr : until.end;
        }
    }
    const std::size_t uhr = uhrAfter(s, time.end);
    if (!(uhr != 0 && skipBlanks(s, time.end) == time.end) && !numberEndsAt(s, time.end)) return 0;
    if (dot && uhr == 0) return 0;
    appendTime(out, time, true);
    return uhr != 0 ? uhr : time.end;
}

// --- Ranges, years, telephone numbers ----------------------------------------------------

// A plain number at i: 1 to 4 digits, no leading zero, nothing glued to its end.
bool plainNumberAt(Text s, std::size_t i, unsigned* value, std::size_t* end) {
    const std::size_t e = digitsEnd(s, i);
    if (e == i || e - i > 4 || s[i] == '0') return false;
    *value = digitValue(s, i, e);
    *end = e;
    return true;
}

bool isYear(unsigned n, std::size_t digits) { return digits == 4 && n >= 1000 && n <= 2099; }

// Words after which a number names a page, a paragraph and the like: "S. 12-14".
bool countsAfter(Text word) {
    static constexpr auto kWords =
        std::to_array<Text>({"s", "seite", "seiten", "nr", "nummer", "kapitel", "abs", "art",
                             "\u00A7", "\u00A7\u00A7"});
    return oneOf(word, kWords);
}

// "9-17 Uhr", "5-10 km", "3–5 €", "1990-1995", "S. 12–14": "bis" between two numbers. A
// hyphen alone may be a score or a code: it counts only with one of those around it.
std::size_t tryRange(Text s, std::size_t i, std::string& out) {
    unsigned first = 0;
    std::size_t firstEnd = 0;
    if (!plainNumberAt(s, i, &first, &firstEnd)) return 0;
    const std::size_t dashEnd = rangeDashEnd(s, firstEnd);
    unsigned second = 0;
    std::size_t secondEnd = 0;
    if (dashEnd == 0 || dashEnd >= s.size() || !plainNumberAt(s, dashEnd, &second, &secondEnd) ||
        second <= first || !numberEndsAt(s, secondEnd) ||
        (secondEnd < s.size() && (s[secondEnd] == '-' || s[secondEnd] == '/')))
        return 0;
    const bool enDash = startsWith(s, skipBlanks(s, firstEnd), "\u2013");
    const std::size_t after = skipBlanks(s, secondEnd);
    std::size_t end = 0;
    if (const std::size_t uhr = uhrAfter(s, secondEnd); uhr != 0 && second <= 24) {
        appendCardinal(out, first, One::Masculine);
        out += " bis ";
        appendCardinal(out, second, One::Masculine);
        out += " Uhr";
        return uhr;
    }
    if (const Unit* unit = unitAt(s, after, &end); unit != nullptr && after > secondEnd) {
        appendCardinal(out, first);
        out += " bis ";
        appendCardinal(out, second);
        appendUnit(out, s, end, *unit, false);
        return end;
    }
    if (const Currency* currency = currencyAt(s, after, false, &end)) {
        appendCardinal(out, first, One::Masculine);
        out += " bis ";
        appendCardinal(out, second, One::Masculine);
        out += ' ';
        out += currency->name;
        return end;
    }
    if (isYear(first, firstEnd - i) && isYear(second, secondEnd - dashEnd)) {
        appendYear(out, first);
        out += " bis ";
        appendYear(out, second);
        return secondEnd;
    }
    if (!enDash && !countsAfter(wordOrAbbreviationBefore(s, i).view())) return 0;
    appendCardinal(out, first);
    out += " bis ";
    appendCardinal(out, second);
    return secondEnd;
}

// "im Jahr 1980", "seit 1999", "1980 wurde": a year in a year's place is read as a year
// ("neunzehnhundertachtzig"). After "bis", "ab", "von", "um" only when no noun follows:
// "bis 2000 Leute" is a count.
std::size_t tryYear(Text s, std::size_t i, std::string& out) {
    unsigned year = 0;
    std::size_t end = 0;
    if (!plainNumberAt(s, i, &year, &end) || !isYear(year, end - i) || !numberEndsAt(s, end))
        return 0;
    static constexpr auto kBefore = std::to_array<Text>(
        {"jahr", "jahre", "jahres", "jahren", "seit", "anno", "sommer", "winter", "herbst",
         "frühjahr", "frühling", "anfang", "ende", "mitte", "baujahr", "jahrgang", "geboren"});
    static constexpr auto kBeforeNoNoun = std::to_array<Text>({"bis", "ab", "von", "um", "vor"});
    static constexpr auto kAfter =
        std::to_array<Text>({"wurde", "war", "begann", "endete", "starb", "kam", "gab", "erschien",
                             "brachte", "folgte"});
    const Word before = wordBefore(s, i);
    const std::size_t next = skipBlanks(s, end);
    const std::size_t nextEnd = next > end ? letterWordEnd(s, next) : next;
    const Text after = s.substr(next, nextEnd - next);
    std::size_t ignored = 0;
    if (currencyAt(s, next, false, &ignored) || unitAt(s, next, &ignored)) return 0;
    const bool noun = nextEnd > next && upperAt(s, next) && !monthAt(s, next, &ignored);
    if (!oneOf(before.view(), kBefore) && !(oneOf(before.view(), kBeforeNoNoun) && !noun) &&
        !(oneOf(after, kAfter) && !letterAt(s, nextEnd)))
        return 0;
    appendYear(out, year);
    return end;
}

// "030 1234567", "0171/1234567", "030-12 34 56", "+49 30 1234567", and any digits after
// "Tel." or "Telefon": each digit said on its own, a short pause between the groups.
std::size_t tryPhone(Text s, std::size_t i, std::string& out, bool plus) {
    static constexpr auto kPhoneWords =
        std::to_array<Text>({"tel", "telefon", "fax", "mobil", "handy"});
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
        if (count == 8 || e + 1 >= s.size() || !isDigit(s[e + 1]) ||
            (s[e] != ' ' && s[e] != '/' && s[e] != '-'))
            break;
        p = e + 1;
    }
    const std::size_t end = groups[count - 1][1];
    if (digits > 20 || !numberEndsAt(s, end) || (end < s.size() && s[end] == '-')) return 0;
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

// "1 Uhr" -> "ein Uhr", "1 Stunde" -> "eine Stunde", "in 1 Stunde" -> "in einer Stunde": the
// number 1 before a noun that is counted often. Other nouns keep the "1", read "eins".
std::size_t tryOne(Text s, std::size_t i, std::string& out) {
    if (s[i] != '1' || (i + 1 < s.size() && isDigit(s[i + 1])) || !numberEndsAt(s, i + 1)) return 0;
    const std::size_t next = skipBlanks(s, i + 1);
    if (next == i + 1) return 0;
    const std::size_t nextEnd = letterWordEnd(s, next);
    if (nextEnd == next || letterAt(s, nextEnd)) return 0;
    const Text noun = s.substr(next, nextEnd - next);
    static constexpr auto kFeminine = std::to_array<Text>(
        {"Stunde", "Minute", "Sekunde",  "Woche",   "Nacht",     "Person", "Seite",   "Flasche",
         "Tasse",  "Frage",  "Sache",    "Zeile",   "Packung",   "Dose",   "Portion", "Scheibe",
         "Prise",  "Runde",  "Tablette", "Million", "Milliarde", "Billion"});
    static constexpr auto kMasculine = std::to_array<Text>(
        {"Tag", "Monat", "Euro", "Cent", "Dollar", "Mann", "Punkt", "Grad", "Meter", "Liter",
         "Becher", "Löffel", "Brief", "Schritt", "Platz", "Termin", "Teil"});
    static constexpr auto kNeuter =
        std::to_array<Text>({"Jahr", "Mal", "Pfund", "Kind", "Stück", "Prozent", "Zimmer", "Ei",
                             "Glas", "Kilo", "Paket", "Wort"});
    if (noun == "Uhr") {
        out += "ein";  // "um ein Uhr" whatever the preposition
    } else if (oneOf(noun, kFeminine)) {
        out += oneBefore(s, i, Gender::Feminine);
    } else if (oneOf(noun, kMasculine)) {
        out += oneBefore(s, i, Gender::Masculine);
    } else if (oneOf(noun, kNeuter)) {
        out += oneBefore(s, i, Gender::Neuter);
    } else {
        return 0;
    }
    return i + 1;
}

// --- Words -------------------------------------------------------------------------------

struct Abbreviation {
    Text first;                   // the letters before the first full stop, as usually written
    std::array<Text, 2> further;  // letters of further parts ("b" of "z. B."), lower case
    Text words;
    Text wordsUpperLast;   // when the last part is written in capitals ("o. Ä.")
    bool closesSentences;  // may stand at the end of a sentence
    bool beforeNumber;     // only before a number ("S. 12", "Abs. 2")
};

constexpr auto kAbbreviations = std::to_array<Abbreviation>({
    {"z", {"b"}, "zum Beispiel", {}, false, false},
    {"z", {"t"}, "zum Teil", {}, false, false},
    {"d", {"h"}, "das heißt", {}, false, false},
    {"u", {"a"}, "unter anderem", {}, true, false},
    {"u", {"u"}, "unter Umständen", {}, false, false},
    {"u", {"ä"}, "und ähnliches", "und Ähnliches", true, false},
    {"u", {"v", "m"}, "und vieles mehr", {}, true, false},
    {"o", {"ä"}, "oder ähnliches", "oder Ähnliches", true, false},
    {"v", {"a"}, "vor allem", {}, false, false},
    {"i", {"d", "r"}, "in der Regel", {}, false, false},
    {"i", {"a"}, "im Auftrag", {}, false, false},
    {"s", {"o"}, "siehe oben", {}, true, false},
    {"s", {"u"}, "siehe unten", {}, true, false},
    {"bzw", {}, "beziehungsweise", {}, false, false},
    {"usw", {}, "und so weiter", {}, true, false},
    {"etc", {}, "etzetera", {}, true, false},
    {"ca", {}, "circa", {}, false, false},
    {"evtl", {}, "eventuell", {}, false, false},
    {"ggf", {}, "gegebenenfalls", {}, false, false},
    {"inkl", {}, "inklusive", {}, false, false},
    {"exkl", {}, "exklusive", {}, false, false},
    {"vgl", {}, "vergleiche", {}, false, false},
    {"bzgl", {}, "bezüglich", {}, false, false},
    {"zzgl", {}, "zuzüglich", {}, false, false},
    {"bspw", {}, "beispielsweise", {}, false, false},
    {"insb", {}, "insbesondere", {}, false, false},
    {"mind", {}, "mindestens", {}, false, false},
    {"max", {}, "maximal", {}, false, false},
    {"min", {}, "mindestens", {}, false, false},
    {"zzt", {}, "zurzeit", {}, false, false},
    {"lt", {}, "laut", {}, false, false},
    {"gem", {}, "gemäß", {}, false, false},
    {"Nr", {}, "Nummer", {}, false, false},
    {"Dr", {}, "Doktor", {}, false, false},
    {"Prof", {}, "Professor", {}, false, false},
    {"Hr", {}, "Herr", {}, false, false},
    {"Hrn", {}, "Herrn", {}, false, false},
    {"Str", {}, "Straße", {}, true, false},
    {"Tel", {}, "Telefon", {}, false, false},
    {"Mio", {}, "Millionen", {}, false, false},
    {"Mrd", {}, "Milliarden", {}, false, false},
    {"Tsd", {}, "tausend", {}, false, false},
    {"Std", {}, "Stunden", {}, false, false},
    {"Jh", {}, "Jahrhundert", {}, true, false},
    {"Jhd", {}, "Jahrhundert", {}, true, false},
    {"Stk", {}, "Stück", {}, false, false},
    {"Pkt", {}, "Punkt", {}, false, false},
    {"Abb", {}, "Abbildung", {}, false, false},
    {"Tab", {}, "Tabelle", {}, false, false},
    {"Kap", {}, "Kapitel", {}, false, false},
    {"Bd", {}, "Band", {}, false, false},
    // Words of their own as well ("eine neue Art."): only before a number.
    {"S", {}, "Seite", {}, false, true},
    {"Abs", {}, "Absatz", {}, false, true},
    {"Art", {}, "Artikel", {}, false, true},
    {"Ziff", {}, "Ziffer", {}, false, true},
    {"Bl", {}, "Blatt", {}, false, true},
    {"Anm", {}, "Anmerkung", {}, false, false},
    {"Fa", {}, "Firma", {}, false, false},
});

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

// i starts a word whose ASCII letters end at `dot`, a full stop.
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

// "Hauptstr." -> "Hauptstraße"; `begin` starts a run of ASCII letters ending at `dot`.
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

// A day's number with its full stop ends just before the blanks before i: "1. Jan.".
bool dayBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    return end < i && end >= 2 && s[end - 1] == '.' && isDigit(s[end - 2]);
}

// "März 2026", "Mär. 2003": the year after a month is read as a year; "Okt." and "1. Jan."
// are the months' names.
std::size_t tryMonth(Text s, std::size_t i, std::string& out) {
    std::size_t monthEnd = 0;
    unsigned month = monthAt(s, i, &monthEnd, true);
    bool afterDay = false;
    if (month == 0) {
        // A month in small letters only after a day: "3. märz".
        if (s[i] < 'a' || s[i] > 'z' || !(afterDay = dayBefore(s, i))) return 0;
        month = monthAt(s, i, &monthEnd, true, true);
        if (month == 0) return 0;
    } else if (month == 1) {
        afterDay = dayBefore(s, i);
    }
    const bool abbreviated = s[monthEnd - 1] == '.';
    const bool lowerCase = !isAsciiUpper(s[i]);
    const std::size_t yearBegin = skipBlanks(s, monthEnd);
    const std::size_t yearEnd = digitsEnd(s, yearBegin);
    std::size_t ignored = 0;
    const bool year =
        yearBegin > monthEnd && yearEnd == yearBegin + 4 && s[yearBegin] != '0' &&
        numberEndsAt(s, yearEnd) &&
        currencyAt(s, skipBlanks(s, yearEnd), false, &ignored) == nullptr;  // "Mai 2026 €" is money
    if (abbreviated && month == 1 && !year && !afterDay) return 0;          // "Jan." the name
    if (!abbreviated && !lowerCase && !year) return 0;
    if (abbreviated || lowerCase) {
        out += kMonths[month - 1];
        if (!year) {
            if (abbreviated && endsSentence(s, monthEnd, true)) out += '.';
            return monthEnd;
        }
    } else {
        out.append(s.substr(i, monthEnd - i));
    }
    out.append(s.substr(monthEnd, yearBegin - monthEnd));
    appendYear(out, digitValue(s, yearBegin, yearEnd));
    return yearEnd;
}

std::size_t asciiWordEnd(Text s, std::size_t i) {
    while (i < s.size() && isAsciiLetter(s[i])) ++i;
    return i;
}

// --- Web and e-mail addresses ------------------------------------------------------------

bool isAddressChar(char c) {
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

bool isAlnum(char c) { return isAsciiLetter(c) || isDigit(c); }

// Top-level domains that are said letter by letter ("d e") or as a word ("com").
bool isTopLevelDomain(Text tld) {
    static constexpr auto kDomains = std::to_array<Text>(
        {"de", "at", "ch", "eu", "com", "org", "net", "info", "io", "uk", "fr", "it", "nl", "edu"});
    return oneOf(tld, kDomains);
}

// "www.beispiel.de", "https://www.beispiel.de/seite", "beispiel.de", "max.muster@mail.de":
// said the way Germans say them ("w w w Punkt beispiel Punkt d e", "ätt" for "@").
std::size_t tryAddress(Text s, std::size_t i, std::string& out) {
    if (i > 0 && Text("\r\n(<\"'[").find(s[i - 1]) == Text::npos && skipBlanksBack(s, i) == i)
        return 0;
    constexpr std::size_t kLongest = 256;
    std::size_t end = i;
    while (end < s.size() && end - i < kLongest && isAddressChar(s[end])) ++end;
    if (end - i >= kLongest) return 0;
    while (end > i && Text(".,:;!?-").find(s[end - 1]) != Text::npos) --end;
    const std::size_t consumed = end;  // a final "/" is taken but not said
    while (end > i && s[end - 1] == '/') --end;
    const Text token = s.substr(i, end - i);
    std::size_t begin = 0;
    if (token.substr(0, 8) == "https://") {
        begin = 8;
    } else if (token.substr(0, 7) == "http://") {
        begin = 7;
    }
    const std::size_t at = token.find('@');
    const bool mail = at != Text::npos && at > 0 && begin == 0;
    const std::size_t hostBegin = mail ? at + 1 : begin;
    std::size_t hostEnd = hostBegin;
    while (hostEnd < token.size() &&
           (isAlnum(token[hostEnd]) || token[hostEnd] == '.' || token[hostEnd] == '-'))
        ++hostEnd;
    const Text host = token.substr(hostBegin, hostEnd - hostBegin);
    const std::size_t lastDot = host.rfind('.');
    if (lastDot == Text::npos || lastDot == 0) return 0;
    const Text tld = host.substr(lastDot + 1);
    for (char c : tld)
        if (!isAsciiLetter(c)) return 0;
    if (mail) {
        if (token.find('@', at + 1) != Text::npos || hostEnd != token.size() || tld.size() < 2)
            return 0;
    } else if (begin == 0 && token.substr(0, 4) != "www.") {
        // A bare domain only in small letters, with a known ending and a name before it:
        // "beispiel.de", but not "Ende.de" where a blank is missing.
        if (!isTopLevelDomain(tld) || host.find('.') < 2 ||
            std::any_of(host.begin(), host.end(), isAsciiUpper) ||
            (hostEnd < token.size() && token[hostEnd] != '/'))
            return 0;
    }
    if (host.find("..") != Text::npos) return 0;

    bool first = true;
    auto word = [&](Text w) {
        if (!first) out += ' ';
        out += w;
        first = false;
    };
    for (std::size_t k = begin; k < token.size();) {
        const char c = token[k];
        if (isAlnum(c)) {
            std::size_t e = k;
            while (e < token.size() && isAlnum(token[e])) ++e;
            const Text part = token.substr(k, e - k);
            const bool isTld = k == hostBegin + lastDot + 1 && e == hostBegin + host.size();
            if (part == "www" || (isTld && part.size() <= 3 && part != "com" && part != "org" &&
                                  part != "net" && part != "edu")) {
                for (char letter : part) word(Text(&letter, 1));
            } else {
                word(part);
            }
            k = e;
            continue;
        }
        static constexpr auto kSigns = std::to_array<std::pair<char, Text>>({
            {'.', "Punkt"},
            {'@', "ätt"},
            {'-', "Bindestrich"},
            {'_', "Unterstrich"},
            {'/', "Schrägstrich"},
            {':', "Doppelpunkt"},
            {'~', "Tilde"},
            {'?', "Fragezeichen"},
            {'=', "gleich"},
            {'&', "und"},
            {'#', "Raute"},
            {'%', "Prozent"},
            {'+', "plus"},
        });
        for (const auto& [sign, name] : kSigns)
            if (sign == c) word(name);
        ++k;
    }
    return consumed;
}

// --- Signs -------------------------------------------------------------------------------

// A minus sign at i ("-3,5 Grad", "−5 €"): its length, or 0. Not a hyphen inside a word or
// between numbers ("9-17").
std::size_t minusLengthAt(Text s, std::size_t i) {
    const std::size_t length = startsWith(s, i, "-") ? 1 : startsWith(s, i, "\u2212") ? 3 : 0;
    if (length == 0 || i + length >= s.size() || !isDigit(s[i + length])) return 0;
    if (i > 0 && (wordCharBefore(s, i) || Text("-.,:/").find(s[i - 1]) != Text::npos)) return 0;
    return length;
}

// --- Cutting -----------------------------------------------------------------------------

constexpr std::size_t kCutWindow = 4096;
constexpr std::size_t kLongestBlankRun = 64;

bool isCutBlank(char c) { return c == ' ' || c == '\t' || isLineBreak(c); }

// The patterns that start at a digit, in the order they are tried.
std::size_t tryNumberPatterns(Text s, std::size_t i, std::string& words) {
    using Pattern = std::size_t (*)(Text, std::size_t, std::string&);
    static constexpr std::array<Pattern, 14> kPatterns = {
        tryIsoDate,
        tryDate,
        tryTime,
        tryOrdinal,
        [](Text t, std::size_t k, std::string& w) { return tryPhone(t, k, w, false); },
        tryFraction,
        tryRange,
        tryAmount,
        tryUnit,
        tryScaled,
        tryYear,
        tryCountOrdinal,
        tryOne,
        tryNumber};
    for (Pattern pattern : kPatterns) {
        words.clear();
        if (const std::size_t end = pattern(s, i, words)) return end;
    }
    return 0;
}

}  // namespace

std::string normalizeGerman(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8 + 16);
    std::string words;  // the spelled-out form of the pattern just matched
    std::size_t copied = 0;
    std::size_t i = 0;
    auto replace = [&](std::size_t begin, std::size_t end) {
        out.append(s.substr(copied, begin - copied));
        out += words;
        copied = end;
        i = end;
    };
    while (i < s.size()) {
        const char c = s[i];
        if (isDigit(c)) {
            if (numberStartsAt(s, i)) {
                if (const std::size_t end = tryNumberPatterns(s, i, words)) {
                    replace(i, end);
                    continue;
                }
            }
            i = digitsEnd(s, i);
        } else if (isAsciiLetter(c)) {
            const std::size_t wordEnd = asciiWordEnd(s, i);
            const bool dot = wordEnd < s.size() && s[wordEnd] == '.';
            words.clear();
            std::size_t end = 0;
            if (!wordCharBefore(s, i)) {
                // An address goes on after its first word: "www.", "max@", "mein-verein.".
                if (wordEnd + 1 < s.size() && isAddressChar(s[wordEnd]) &&
                    isAddressChar(s[wordEnd + 1]))
                    end = tryAddress(s, i, words);
                if (end == 0 && dot) end = tryAbbreviation(s, i, wordEnd, words);
                if (end == 0 && wordEnd - i >= 2 && (isAsciiUpper(s[i + 1]) || s[i + 1] == 'F'))
                    end = tryPrefixAmount(s, i, words);  // "EUR 5", "US$ 5", "sFr. 5"
                if (end == 0) end = tryMonth(s, i, words);
            }
            if (end == 0 && dot) end = tryStreetSuffix(s, i, wordEnd, words);
            if (end != 0) {
                replace(i, end);
                continue;
            }
            i = wordEnd;
        } else if (const std::size_t minus = (c == '-' || c == '\xE2') ? minusLengthAt(s, i) : 0) {
            // "-3,5" or "−5 €": "minus" before what the number becomes. A plain "-5" the
            // engine reads as "minus fünf" itself.
            words.clear();
            std::size_t end = 0;
            for (auto pattern : {tryAmount, tryUnit, tryScaled, tryNumber}) {
                words.clear();
                if ((end = pattern(s, i + minus, words)) != 0) break;
            }
            if (end == 0 && minus > 1) {
                words.clear();
                end = i + minus;
            }
            if (end != 0) {
                words.insert(0, "minus ");
                replace(i, end);
                continue;
            }
            i += minus;
        } else if (c == '+' && i + 1 < s.size() && isDigit(s[i + 1]) && !wordCharBefore(s, i)) {
            words.assign("plus ");
            if (const std::size_t end = tryPhone(s, i + 1, words, true)) {
                replace(i, end);
                continue;
            }
            ++i;
        } else if (c == '\xC2' || c == '\xE2') {
            // "§", "½", "£", "€": the signs of interest beyond ASCII all start so.
            words.clear();
            std::size_t end = 0;
            std::size_t sign = 0;
            if (startsWith(s, i, "\u00A7\u00A7")) {
                sign = 4;
                words = "Paragrafen";
            } else if (startsWith(s, i, "\u00A7")) {
                sign = 2;
                words = "Paragraf";
            }
            if (sign != 0) {
                const std::size_t p = skipBlanks(s, i + sign);
                if (p < s.size() && isDigit(s[p])) {
                    if (p == i + sign) words += ' ';
                    end = i + sign;
                }
            } else if (!wordCharBefore(s, i)) {
                end = tryPrefixAmount(s, i, words);
                if (end == 0) {
                    words.clear();
                    end = tryFraction(s, i, words);
                }
            }
            if (end != 0) {
                replace(i, end);
                continue;
            }
            ++i;
        } else if (c == '$' && !wordCharBefore(s, i)) {
            words.clear();
            if (const std::size_t end = tryPrefixAmount(s, i, words)) {
                replace(i, end);
                continue;
            }
            ++i;
        } else {
            ++i;
        }
    }
    out.append(s.substr(copied));
    return out;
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
        std::size_t blanks = p;
        bool lineBreak = false;
        while (blanks > 0 && p - blanks < kLongestBlankRun && isCutBlank(s[blanks - 1])) {
            lineBreak = lineBreak || isLineBreak(s[blanks - 1]);
            --blanks;
        }
        if (lineBreak || blanks == 0) return p;
        if (isCutBlank(s[blanks - 1])) continue;  // too long a run to see what is before it
        const char last = s[blanks - 1];
        if (last == ',' || last == ';' || last == '!' || last == '?' || last == ')' || last == '"')
            return p;
        if (letterBefore(s, blanks) && letterAt(s, p)) return p;
    }
    return s.size();
}

}  // namespace vk::speechlib
