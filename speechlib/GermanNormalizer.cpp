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

// --- Dates and ordinals ------------------------------------------------------------------

constexpr std::array<Text, 12> kMonths = {"Januar",    "Februar", "März",     "April",
                                          "Mai",       "Juni",    "Juli",     "August",
                                          "September", "Oktober", "November", "Dezember"};

// The month name at i (1..12), or 0.
unsigned monthAt(Text s, std::size_t i, std::size_t* end) {
    // Most capitalised words are no month; their first letter tells at once.
    if (i >= s.size() || Text("JFMASOND").find(s[i]) == Text::npos) return 0;
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        if (s[i] == kMonths[m][0] && wordAt(s, i, kMonths[m])) {
            *end = i + kMonths[m].size();
            return unsigned(m + 1);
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

enum class DateWord { None, Nominative, Dative };

// The word just before a date or ordinal decides its ending: "der dritte", "am dritten",
// "bis zum dritten", "den dritten". Only blanks may stand between.
DateWord dateWordBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    if (end == i) return DateWord::None;
    std::size_t begin = end;
    while (begin > 0 && end - begin < 5 && isAsciiLetter(s[begin - 1])) --begin;
    if (begin == end || wordCharBefore(s, begin)) return DateWord::None;
    char word[6] = {};
    for (std::size_t k = begin; k < end; ++k) word[k - begin] = s[k];
    word[0] = static_cast<char>(word[0] | 0x20);
    const Text w(word, end - begin);
    static constexpr std::array<Text, 10> kDative = {"am",  "vom", "zum", "beim", "seit",
                                                     "bis", "ab",  "den", "dem",  "des"};
    if (std::find(kDative.begin(), kDative.end(), w) != kDative.end()) return DateWord::Dative;
    return w == "der" ? DateWord::Nominative : DateWord::None;
}

Text ordinalEnding(DateWord word) { return word == DateWord::Dative ? "en" : "e"; }

// "19.12.2026", "7.3.2009", "24.12.99"; and "19.12." after a date word ("am 19.12.").
std::size_t tryDate(Text s, std::size_t i, std::string& out) {
    const std::size_t dayEnd = digitsEnd(s, i);
    if (dayEnd - i > 2 || dayEnd >= s.size() || s[dayEnd] != '.') return 0;
    const std::size_t monthBegin = dayEnd + 1;
    const std::size_t monthEnd = digitsEnd(s, monthBegin);
    const std::size_t monthLength = monthEnd - monthBegin;
    if (monthLength < 1 || monthLength > 2 || monthEnd >= s.size() || s[monthEnd] != '.') return 0;
    const unsigned day = digitValue(s, i, dayEnd);
    const unsigned month = digitValue(s, monthBegin, monthEnd);
    const std::size_t yearBegin = monthEnd + 1;
    const std::size_t yearEnd = digitsEnd(s, yearBegin);
    const std::size_t yearLength = yearEnd - yearBegin;
    const DateWord word = dateWordBefore(s, i);

    if (yearLength == 0) {
        // Without a year only after a date word: "Kapitel 3.12." is no date.
        if (word == DateWord::None || wordCharAt(s, yearBegin) || !isDate(day, month, 2000))
            return 0;
        appendOrdinal(out, day, ordinalEnding(word));
        out += ' ';
        out += kMonths[month - 1];
        if (endsSentence(s, yearBegin, true)) out += '.';
        return yearBegin;
    }
    // Two-digit years only in the full "dd.mm.yy" form: "1.2.30" looks more like a version.
    const bool twoDigitYear = yearLength == 2 && dayEnd - i == 2 && monthLength == 2;
    if ((yearLength != 4 && !twoDigitYear) || !numberEndsAt(s, yearEnd)) return 0;
    unsigned year = digitValue(s, yearBegin, yearEnd);
    if (twoDigitYear) {
        year += year < 70 ? 2000 : 1900;
    } else if (year < 1000) {
        return 0;
    }
    if (!isDate(day, month, year)) return 0;
    appendOrdinal(out, day, ordinalEnding(word));
    out += ' ';
    out += kMonths[month - 1];
    out += ' ';
    appendYear(out, year);
    return yearEnd;
}

// "3." as a day: 1..31 with a full stop. Returns the position after the full stop, or 0.
std::size_t dayOrdinalAt(Text s, std::size_t i, unsigned* day) {
    const std::size_t end = digitsEnd(s, i);
    if (end == i || end - i > 2 || end >= s.size() || s[end] != '.') return 0;
    *day = digitValue(s, i, end);
    return *day >= 1 && *day <= 31 ? end + 1 : 0;
}

// "3. März", "3. bis 5. März", "3. und 4. März", "3.–5. März": the days as ordinals, their
// full stops gone so that the engine makes no sentence break before the month.
std::size_t tryOrdinal(Text s, std::size_t i, std::string& out) {
    unsigned first = 0;
    const std::size_t afterFirst = dayOrdinalAt(s, i, &first);
    if (afterFirst == 0) return 0;
    const Text ending = ordinalEnding(dateWordBefore(s, i));
    std::size_t monthEnd = 0;
    const std::size_t next = skipBlanks(s, afterFirst);
    if (monthAt(s, next, &monthEnd)) {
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
    unsigned second = 0;
    const std::size_t afterSecond = dayOrdinalAt(s, secondBegin, &second);
    if (afterSecond == 0 || !monthAt(s, skipBlanks(s, afterSecond), &monthEnd)) return 0;
    appendOrdinal(out, first, ending);
    if (dash) {
        out += " bis ";
    } else {
        out.append(s.substr(afterFirst, secondBegin - afterFirst));
    }
    appendOrdinal(out, second, ending);
    return afterSecond;
}

// --- Numbers and amounts -----------------------------------------------------------------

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

struct Amount {
    std::uint64_t euros = 0;
    unsigned cents = 0;
    std::size_t end = 0;
};

// "5", "1.234", "5,50", "5,--", "5,-", "5,–".
bool parseAmount(Text s, std::size_t i, Amount* out) {
    Integer integer;
    if (!parseInteger(s, i, &integer)) return false;
    std::size_t end = integer.end;
    unsigned cents = 0;
    if (end < s.size() && s[end] == ',') {
        const std::size_t centsEnd = digitsEnd(s, end + 1);
        if (centsEnd == end + 3) {
            cents = digitValue(s, end + 1, centsEnd);
            end = centsEnd;
        } else if (centsEnd != end + 1) {
            return false;
        } else if (startsWith(s, end + 1, "--")) {
            end += 3;
        } else if (startsWith(s, end + 1, "\u2013") || startsWith(s, end + 1, "\u2014")) {
            end += 4;
        } else if (startsWith(s, end + 1, "-")) {
            end += 2;
        }
    }
    if (!numberEndsAt(s, end)) return false;
    *out = {integer.value, cents, end};
    return true;
}

// "€", "EUR" or "Euro" at i: the position after it, or 0.
std::size_t currencyEnd(Text s, std::size_t i, bool wordEuro) {
    if (startsWith(s, i, "\u20AC")) return i + 3;
    if (wordAt(s, i, "EUR")) return i + 3;
    if (wordEuro && wordAt(s, i, "Euro")) return i + 4;
    return 0;
}

void appendAmount(std::string& out, const Amount& amount) {
    if (amount.euros == 0 && amount.cents != 0) {
        appendCardinal(out, amount.cents, One::Masculine);
        out += " Cent";
        return;
    }
    appendCardinal(out, amount.euros, One::Masculine);
    out += " Euro";
    if (amount.cents != 0) {
        out += ' ';
        appendCardinal(out, amount.cents);
    }
}

// "5,50 €", "12,99 EUR", "3,20 Euro".
std::size_t tryAmount(Text s, std::size_t i, std::string& out) {
    Amount amount;
    if (!parseAmount(s, i, &amount)) return 0;
    const std::size_t end = currencyEnd(s, skipBlanks(s, amount.end), true);
    if (end == 0) return 0;
    appendAmount(out, amount);
    return end;
}

// "€ 5,50", "EUR 12,99"; i is at the currency sign.
std::size_t tryPrefixAmount(Text s, std::size_t i, std::string& out) {
    const std::size_t signEnd = currencyEnd(s, i, false);
    if (signEnd == 0) return 0;
    const std::size_t begin = skipBlanks(s, signEnd);
    Amount amount;
    if (begin >= s.size() || !isDigit(s[begin]) || !parseAmount(s, begin, &amount)) return 0;
    appendAmount(out, amount);
    return amount.end;
}

// "12.500", "1.000.000", "3,14", "1.000,5". Plain integers are left to the engine.
std::size_t tryNumber(Text s, std::size_t i, std::string& out) {
    Integer integer;
    if (!parseInteger(s, i, &integer)) return 0;
    std::size_t end = integer.end;
    std::size_t fractionBegin = 0;
    if (end + 1 < s.size() && s[end] == ',' && isDigit(s[end + 1])) {
        fractionBegin = end + 1;
        end = digitsEnd(s, fractionBegin);
    }
    if ((!integer.grouped && fractionBegin == 0) || !numberEndsAt(s, end)) return 0;
    appendCardinal(out, integer.value);
    if (fractionBegin != 0) {
        out += " Komma ";
        appendDigitWords(out, s.substr(fractionBegin, end - fractionBegin));
    }
    return end;
}

// --- Times -------------------------------------------------------------------------------

// "09:05", "14:30 Uhr", "09:05:03", "14.30 Uhr" (with a full stop only before "Uhr").
std::size_t tryTime(Text s, std::size_t i, std::string& out) {
    const std::size_t hourEnd = digitsEnd(s, i);
    if (hourEnd - i > 2 || hourEnd >= s.size()) return 0;
    const char separator = s[hourEnd];
    if (separator != ':' && separator != '.') return 0;
    const std::size_t minuteEnd = digitsEnd(s, hourEnd + 1);
    if (minuteEnd != hourEnd + 3) return 0;
    const unsigned hour = digitValue(s, i, hourEnd);
    const unsigned minute = digitValue(s, hourEnd + 1, minuteEnd);
    unsigned second = 0;
    std::size_t end = minuteEnd;
    if (separator == ':' && end + 1 < s.size() && s[end] == ':' && isDigit(s[end + 1])) {
        const std::size_t secondEnd = digitsEnd(s, end + 1);
        if (secondEnd != end + 3) return 0;
        second = digitValue(s, end + 1, secondEnd);
        end = secondEnd;
    }
    const std::size_t uhrBegin = skipBlanks(s, end);
    const bool uhr = wordAt(s, uhrBegin, "Uhr");
    if (!(uhr && uhrBegin == end) && !numberEndsAt(s, end)) return 0;
    if (separator == '.' && !uhr) return 0;
    const bool valid =
        minute <= 59 && second <= 59 && (hour <= 23 || (hour == 24 && minute == 0 && second == 0));
    if (!valid) return 0;

    appendCardinal(out, hour, One::Masculine);
    out += " Uhr";
    if (minute != 0) {
        out += ' ';
        appendCardinal(out, minute);
    }
    if (second != 0) {
        out += " und ";
        appendCardinal(out, second, One::Feminine);
        out += second == 1 ? " Sekunde" : " Sekunden";
    }
    return uhr ? uhrBegin + 3 : end;
}

// --- Words -------------------------------------------------------------------------------

struct Abbreviation {
    Text first;   // the letters before the first full stop, as usually written
    Text second;  // the letters of a second part ("b" of "z. B."), lower case; or empty
    Text words;
    Text wordsUpperSecond;  // when the second part is written in capitals ("o. Ä.")
    bool closesSentences;   // may stand at the end of a sentence
};

constexpr std::array<Abbreviation, 21> kAbbreviations = {{
    {"z", "b", "zum Beispiel", {}, false},     {"d", "h", "das heißt", {}, false},
    {"u", "a", "unter anderem", {}, true},     {"o", "ä", "oder ähnliches", "oder Ähnliches", true},
    {"bzw", {}, "beziehungsweise", {}, false}, {"usw", {}, "und so weiter", {}, true},
    {"etc", {}, "etzetera", {}, true},         {"ca", {}, "circa", {}, false},
    {"evtl", {}, "eventuell", {}, false},      {"ggf", {}, "gegebenenfalls", {}, false},
    {"inkl", {}, "inklusive", {}, false},      {"vgl", {}, "vergleiche", {}, false},
    {"bzgl", {}, "bezüglich", {}, false},      {"zzgl", {}, "zuzüglich", {}, false},
    {"Nr", {}, "Nummer", {}, false},           {"Dr", {}, "Doktor", {}, false},
    {"Prof", {}, "Professor", {}, false},      {"Str", {}, "Straße", {}, true},
    {"Tel", {}, "Telefon", {}, false},         {"Mio", {}, "Millionen", {}, false},
    {"Mrd", {}, "Milliarden", {}, false},
}};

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
    for (const Abbreviation& a : kAbbreviations) {
        bool capitalised = false;
        if (!matchesFirst(written, a.first, &capitalised)) continue;
        std::size_t end = dot + 1;
        bool upperSecond = false;
        if (!a.second.empty()) {
            const std::size_t p = skipBlanks(s, end);
            const std::size_t length = matchLetterAnyCase(s, p, a.second, &upperSecond);
            if (length == 0 || p + length >= s.size() || s[p + length] != '.') return 0;
            end = p + length + 1;
        }
        if (letterAt(s, end)) return 0;
        const std::size_t mark = out.size();
        out += upperSecond && !a.wordsUpperSecond.empty() ? a.wordsUpperSecond : a.words;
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

// "März 2026": the year after a month name is read as a year ("neunzehnhundert...").
std::size_t tryMonthYear(Text s, std::size_t i, std::string& out) {
    std::size_t monthEnd = 0;
    if (!monthAt(s, i, &monthEnd)) return 0;
    const std::size_t yearBegin = skipBlanks(s, monthEnd);
    if (yearBegin == monthEnd || yearBegin >= s.size() || s[yearBegin] == '0') return 0;
    const std::size_t yearEnd = digitsEnd(s, yearBegin);
    if (yearEnd != yearBegin + 4 || !numberEndsAt(s, yearEnd)) return 0;
    if (currencyEnd(s, skipBlanks(s, yearEnd), true) != 0) return 0;  // "Mai 2026 €" is money
    out.append(s.substr(i, yearBegin - i));
    appendYear(out, digitValue(s, yearBegin, yearEnd));
    return yearEnd;
}

std::size_t asciiWordEnd(Text s, std::size_t i) {
    while (i < s.size() && isAsciiLetter(s[i])) ++i;
    return i;
}

// --- Cutting -----------------------------------------------------------------------------

constexpr std::size_t kCutWindow = 4096;
constexpr std::size_t kLongestBlankRun = 64;

bool isCutBlank(char c) { return c == ' ' || c == '\t' || isLineBreak(c); }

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
                words.clear();
                std::size_t end = tryDate(s, i, words);
                if (end == 0) end = tryTime(s, i, words);
                if (end == 0) end = tryOrdinal(s, i, words);
                if (end == 0) end = tryAmount(s, i, words);
                if (end == 0) end = tryNumber(s, i, words);
                if (end != 0) {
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
                if (dot) end = tryAbbreviation(s, i, wordEnd, words);
                if (end == 0 && wordEnd - i == 3) end = tryPrefixAmount(s, i, words);
                if (end == 0) end = tryMonthYear(s, i, words);
            }
            if (end == 0 && dot) end = tryStreetSuffix(s, i, wordEnd, words);
            if (end != 0) {
                replace(i, end);
                continue;
            }
            i = wordEnd;
        } else if (c == '\xE2' && startsWith(s, i, "\u20AC")) {
            words.clear();
            if (const std::size_t end = tryPrefixAmount(s, i, words)) {
                replace(i, end);
                continue;
            }
            i += 3;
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
