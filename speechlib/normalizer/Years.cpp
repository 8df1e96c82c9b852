/*
 * Says a four-digit number as a year when a listed word before or after it calls for that. tryYear
 * rules out amounts and measures first, then weighs the neighbouring words, and appends only once
 * it has decided.
 */
#include "speechlib/normalizer/Years.h"

#include <array>

#include "speechlib/normalizer/Dates.h"
#include "speechlib/normalizer/Measures.h"
#include "speechlib/normalizer/Money.h"
#include "speechlib/normalizer/NumberWords.h"
#include "speechlib/normalizer/Numbers.h"

namespace vk::speechlib::normalizer {
namespace {

#include "speechlib/normalizer/YearWords.inc"

}  // namespace

std::size_t tryYear(Text s, std::size_t i, std::string& out) {
    unsigned year = 0;
    std::size_t end = 0;
    if (!plainNumberAt(s, i, &year, &end) || !isYear(year, end - i) || !numberEndsAt(s, end))
        return 0;
    const Word before = wordBefore(s, i);
    const std::size_t next = skipBlanks(s, end);
    // Only a word set off by a blank counts; otherwise `after` stays empty.
    const std::size_t nextEnd = next > end ? letterWordEnd(s, next) : next;
    const Text after = s.substr(next, nextEnd - next);
    std::size_t ignored = 0;
    if (currencyAt(s, next, false, &ignored) || unitAt(s, next, &ignored)) return 0;
    // A capital marks a noun, so "bis 2000 Leute" stays a count; a month's name is excepted.
    const bool noun = nextEnd > next && upperAt(s, next) && !monthAt(s, next, &ignored);
    if (!oneOf(before.view(), kBeforeYear) && !(oneOf(before.view(), kBeforeYearNoNoun) && !noun) &&
        !(oneOf(after, kAfterYear) && !letterAt(s, nextEnd)))
        return 0;
    appendYear(out, year);
    return end;
}

}  // namespace vk::speechlib::normalizer
