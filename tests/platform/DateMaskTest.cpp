#include <gtest/gtest.h>

#include "platform/text/DateMask.h"

namespace vk::text {
namespace {

TEST(DateMaskTest, FormatsEveryFieldAndCopiesEverythingElse) {
    const LocalTime morning{2009, 3, 7, 9, 5, 4};
    const struct {
        const char* mask;
        const char* expected;
    } cases[] = {
        {"%hh:%ii", "09:05"},
        {"%dd.%mm.%yyyy", "07.03.2009"},
        {"%hh:%ii:%ss", "09:05:04"},
        {"%dd.%mm.%yyyy %hh:%ii", "07.03.2009 09:05"},
        {"%yy", "09"},
        {"%yyyy", "2009"},  // the four-digit field, not "%yy" and "yy"
        {"%yyy", "09y"},
        {"%yyyyy", "2009y"},
        {"%mm%dd%hh", "030709"},
        {"", ""},
        {"%", "%"},
        {"%%", "%%"},
        {"%%hh", "%09"},
        {"100 %", "100 %"},
        {"%h %m %x %HH %MM", "%h %m %x %HH %MM"},
        {"%hhh", "09h"},
        {"Uhr %hh, \xE4\xF6\xFC", "Uhr 09, \xE4\xF6\xFC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate(c.mask, morning), c.expected) << c.mask;
    }
}

TEST(DateMaskTest, PadsAndCutsAtTheLimitsOfEachField) {
    const struct {
        LocalTime time;
        const char* expected;
    } cases[] = {
        {{2009, 12, 31, 23, 59, 59}, "31.12.2009 09 23:59:59"},
        {{2010, 1, 1, 0, 0, 0}, "01.01.2010 10 00:00:00"},
        {{2000, 2, 29, 12, 30, 0}, "29.02.2000 00 12:30:00"},
        {{999, 5, 6, 7, 8, 9}, "06.05.0999 99 07:08:09"},
        {{12345, 5, 6, 7, 8, 9}, "06.05.12345 45 07:08:09"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatDate("%dd.%mm.%yyyy %yy %hh:%ii:%ss", c.time), c.expected);
    }
}

}  // namespace
}  // namespace vk::text
