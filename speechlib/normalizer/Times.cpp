/*
 * Reads clock times and ranges of them and appends them in words. parseTime turns digits into a
 * Time, tryTime looks at what follows, first for a range, then for "Uhr", and appendTime does the
 * saying. Nothing is appended before the checks are through, so a return of 0 leaves `out` as it
 * was.
 */
#include "speechlib/normalizer/Times.h"

#include "speechlib/normalizer/NumberWords.h"

namespace vk::speechlib::normalizer {
namespace {

struct Time {
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
    // Position after the last digit read, where tryTime goes on to look for a dash or "Uhr".
    std::size_t end = 0;
};

// "09:05", "09:05:03", "14.30" (with a full stop only where `dot` allows it).
bool parseTime(Text s, std::size_t i, bool dot, Time* out) {
    const std::size_t hourEnd = digitsEnd(s, i);
    if (hourEnd == i || hourEnd - i > 2 || hourEnd >= s.size()) return false;
    const char separator = s[hourEnd];
    if (separator != ':' && !(dot && separator == '.')) return false;
    const std::size_t minuteEnd = digitsEnd(s, hourEnd + 1);
    // Exactly two digits of minutes: "9:05" passes, "9:5" does not.
    if (minuteEnd != hourEnd + 3) return false;
    Time time;
    time.hour = digitValue(s, i, hourEnd);
    time.minute = digitValue(s, hourEnd + 1, minuteEnd);
    time.end = minuteEnd;
    // A colon with no digit behind it is punctuation and stays outside the time, as in "um 09:05:
    // Beginn".
    if (separator == ':' && time.end + 1 < s.size() && s[time.end] == ':' &&
        isDigit(s[time.end + 1])) {
        const std::size_t secondEnd = digitsEnd(s, time.end + 1);
        if (secondEnd != time.end + 3) return false;
        time.second = digitValue(s, time.end + 1, secondEnd);
        time.end = secondEnd;
    }
    *out = time;
    // `out` is filled even when this is false, so the result must be checked first. 24:00 passes,
    // 24:01 does not.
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

}  // namespace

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
            // A full first hour leaves its "Uhr" to the end of the range; 10:30–12:00 says it
            // twice.
            appendTime(out, time, !full);
            out += " bis ";
            appendTime(out, until, true);
            return uhr != 0 ? uhr : until.end;
        }
    }
    const std::size_t uhr = uhrAfter(s, time.end);
    // "Uhr" glued to the digits, as in "14:30Uhr", stands in for the number's proper end.
    if (!(uhr != 0 && skipBlanks(s, time.end) == time.end) && !numberEndsAt(s, time.end)) return 0;
    // Without "Uhr", "14.30" could as well be a decimal number.
    if (dot && uhr == 0) return 0;
    appendTime(out, time, true);
    return uhr != 0 ? uhr : time.end;
}

}  // namespace vk::speechlib::normalizer
