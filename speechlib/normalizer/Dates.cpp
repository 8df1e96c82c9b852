/*
 * Reads German dates aloud: it finds them in digits or short forms and writes them as words. Each
 * try function looks at position i, appends the spoken form to out and returns the position after
 * the text it took; it returns 0 with out untouched, since the checks come before the first
 * append. Numeric dates are parsed, checked against the calendar and written in one call. A day
 * before a named month is split: tryDayOrdinal takes only the day, and tryMonth, called at the
 * month, looks back in the source text, not in out, to find that day.
 */
#include "speechlib/normalizer/Dates.h"

#include <array>

#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Ordinals.h"

namespace vk::speechlib::normalizer {
namespace {

// The written form has to include its full stop, because tryMonth knows an abbreviation by the
// last byte matched. The month counts from 1, so kMonths is indexed with month - 1.
struct MonthAbbreviation {
    Text written;
    unsigned month;
};

#include "speechlib/normalizer/Months.inc"

// The first and second bytes of the months and their abbreviations: most words are no
// month, and these two tell at once.
struct MonthStarts {
    std::array<bool, 256> first{};
    std::array<bool, 256> second{};
};
// Built at compile time from both lists, so a new entry needs no change here, but it must have at
// least two bytes. The tables work on bytes: in "März" the second one is the first half of the
// "ä". They only rule words out; monthAt still compares the whole name. The casts keep bytes above
// 0x7F from becoming negative indexes.
constexpr MonthStarts kMonthStarts = [] {
    MonthStarts starts;
    auto add = [&](Text written) {
        starts.first[static_cast<unsigned char>(written[0])] = true;
        starts.second[static_cast<unsigned char>(written[1])] = true;
    };
    for (const Text name : kMonths) add(name);
    for (const MonthAbbreviation& a : kMonthAbbreviations) add(a.written);
    return starts;
}();

bool isLeapYear(unsigned year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// February has 29 days in the table and the last line takes the 29th back in common years:
// 29.2.2024 passes, 29.2.1900 does not. The month's range must be tested before it is used as an
// index.
bool isDate(unsigned day, unsigned month, unsigned year) {
    static constexpr std::array<unsigned, 12> kDays = {31, 29, 31, 30, 31, 30,
                                                       31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1]) return false;
    return !(month == 2 && day == 29 && !isLeapYear(year));
}

Text dayEnding(Text s, std::size_t i) {
    const Text ending = dateEnding(wordBefore(s, i).view());
    return ending.empty() ? "er" : ending;
}

// Needs a month of 1 to 12, which isDate has made sure of for the callers; a year of 0 writes day
// and month only.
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
    // At most two digits, so "2026.12." does not start a date here.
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
        // The span takes in the full stop after the month. The date is stored before it is
        // checked, so callers may use it only when the result is true.
        date.end = yearBegin;
        *out = date;
        // The year 2000 stands in for the missing one: it is a leap year, so "29.2." is accepted
        // while "30.2." is not.
        return !wordCharAt(s, yearBegin) && isDate(date.day, date.month, 2000);
    }
    // Two-digit years only in the full "dd.mm.yy" form: "1.2.30" looks more like a version.
    const bool twoDigitYear = yearLength == 2 && dayEnd - i == 2 && monthLength == 2;
    if ((yearLength != 4 && !twoDigitYear) || !numberEndsAt(s, yearEnd)) return false;
    date.year = digitValue(s, yearBegin, yearEnd);
    if (twoDigitYear) {
        // The turn of the century lies at 70: "24.12.69" becomes 2069 and "24.12.70" becomes 1970.
        date.year += date.year < 70 ? 2000 : 1900;
    } else if (date.year < 1000) {
        // Four digits with a leading zero are no year. This also keeps "0000" from being stored as
        // 0, which means that none was written.
        return false;
    }
    date.end = yearEnd;
    *out = date;
    return isDate(date.day, date.month, date.year);
}

void appendNumericDate(std::string& out, Text s, const NumericDate& date, Text ending) {
    appendDate(out, date.day, date.month, date.year, ending);
    // The full stop of "19.12." was taken with the date, so at the end of a sentence it has to be
    // written again.
    if (date.year == 0 && endsSentence(s, date.end, true)) out += '.';
}

// "3." as a day: 1..31 with a full stop. Returns the position after the full stop, or 0.
std::size_t dayOrdinalAt(Text s, std::size_t i, unsigned* day) {
    const std::size_t end = digitsEnd(s, i);
    if (end == i || end - i > 2 || end >= s.size() || s[end] != '.') return 0;
    *day = digitValue(s, i, end);
    // 0 cannot be mistaken for a position, as a match ends at 2 or later. The day is set even when
    // it is out of range.
    return *day >= 1 && *day <= 31 ? end + 1 : 0;
}

// A month after a day: named, abbreviated or in lower case ("3. Mär.", "3. märz").
bool monthAfterDay(Text s, std::size_t i) {
    std::size_t end = 0;
    return monthAt(s, i, &end, true, true) != 0;
}

// A day's number with its full stop ends just before the blanks before i: "1. Jan.".
bool dayBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    // At least one blank must lie between, and only the last digit and the full stop are looked
    // at, not the value of the day.
    return end < i && end >= 2 && s[end - 1] == '.' && isDigit(s[end - 2]);
}

}  // namespace

unsigned monthAt(Text s, std::size_t i, std::size_t* end, bool abbreviated, bool lowerCase) {
    if (i >= s.size()) return 0;
    char first = s[i];
    // Only the first letter is raised, so "märz" matches but "mÄRZ" does not. The comparison below
    // uses this raised copy for the first byte and the text itself for the rest.
    if (lowerCase && first >= 'a' && first <= 'z') first = static_cast<char>(first - 0x20);
    if (!kMonthStarts.first[static_cast<unsigned char>(first)]) return 0;
    if (i + 1 >= s.size()) return 0;
    if (!kMonthStarts.second[static_cast<unsigned char>(s[i + 1])]) return 0;
    auto sameFrom = [&](Text name) {
        if (s.size() - i < name.size() || first != name[0]) return false;
        for (std::size_t k = 1; k < name.size(); ++k)
            if (s[i + k] != name[k]) return false;
        return true;
    };
    for (std::size_t m = 0; m < kMonths.size(); ++m) {
        // A letter after the name makes it another word: "Maier" is not "Mai".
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

std::size_t tryDate(Text s, std::size_t i, std::string& out) {
    NumericDate date;
    if (!parseNumericDate(s, i, &date)) return 0;
    const Text word = dateEnding(wordBefore(s, i).view());
    // The ending is looked up here and not through dayEnding, because its "er" would hide that no
    // date word was found.
    if (date.year == 0 && word.empty()) return 0;
    appendNumericDate(out, s, date, word.empty() ? "er" : word);
    return date.end;
}

std::size_t tryIsoDate(Text s, std::size_t i, std::string& out) {
    // Comparing the ends of the digit runs fixes their lengths at 4, 2 and 2. The order matters:
    // each hyphen is confirmed before the text after it is looked at.
    if (digitsEnd(s, i) != i + 4 || !startsWith(s, i + 4, "-") || digitsEnd(s, i + 5) != i + 7 ||
        !startsWith(s, i + 7, "-") || digitsEnd(s, i + 8) != i + 10)
        return 0;
    const std::size_t end = i + 10;
    // Another hyphen with a digit, as in "2003-03-02-15", means a longer number. The 'x' stands
    // for the end of the text, being no digit.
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

std::size_t tryDayOrdinal(Text s, std::size_t i, std::string& out) {
    unsigned first = 0;
    const std::size_t afterFirst = dayOrdinalAt(s, i, &first);
    if (afterFirst == 0) return 0;
    // Taken from the word before the first day and used for both: in "vom 3. bis 5. Mai" the
    // second day follows "vom" too.
    const Text ending = dayEnding(s, i);
    const std::size_t next = skipBlanks(s, afterFirst);
    if (monthAfterDay(s, next)) {
        appendOrdinal(out, first, ending);
        return afterFirst;
    }

    std::size_t connectorEnd = 0;
    bool dash = false;
    // Connecting words need blanks on both sides, while dashes may touch the days.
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
        // The en dash is three bytes long in UTF-8.
        connectorEnd = next + 3;
        dash = true;
    } else {
        return 0;
    }
    const std::size_t secondBegin = skipBlanks(s, connectorEnd);
    // "vom 27.–30.12.", "3. bis 5.5.2024": the second day is a whole date.
    NumericDate until;
    // Must come before the plain second day: in "27.–30.12." that would take "30." and then find
    // no month name. Here the whole rest is read, up to the end of "12.".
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
    // Without a month after the second day nothing is written, so "3. bis 5. Platz" is left alone.
    if (afterSecond == 0 || !monthAfterDay(s, skipBlanks(s, afterSecond))) return 0;
    appendOrdinal(out, first, ending);
    if (dash) {
        out += " bis ";
    } else {
        // Copies the connector with its own blanks, such as " und ".
        out.append(s.substr(afterFirst, secondBegin - afterFirst));
    }
    appendOrdinal(out, second, ending);
    return afterSecond;
}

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
    // The blank and the four digits are tested first, so s[yearBegin] is within the text when it
    // is read.
    const bool year =
        yearBegin > monthEnd && yearEnd == yearBegin + 4 && s[yearBegin] != '0' &&
        numberEndsAt(s, yearEnd) &&
        currencyAt(s, skipBlanks(s, yearEnd), false, &ignored) == nullptr;  // "Mai 2026 €" is money
    if (abbreviated && month == 1 && !year && !afterDay) return 0;          // "Jan." the name
    // A full name in capitals without a year is already right as written.
    if (!abbreviated && !lowerCase && !year) return 0;
    if (abbreviated || lowerCase) {
        out += kMonths[month - 1];
        if (!year) {
            // The abbreviation's full stop went with it, so the end of a sentence needs a new one.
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

}  // namespace vk::speechlib::normalizer
