#include <gtest/gtest.h>

#include <ctime>

#include "platform/os/Clock.h"
#include "tests/support/Fixtures.h"

namespace vk::os {
namespace {

// The broken-down time of `now` in the current TZ, as the C library sees it.
LocalTime expectedAt(std::time_t now) {
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

// localTime() read between two readings of the system clock, retried until
// both readings fall into the same second.
void expectSystemTime() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const LocalTime got = localTime();
        if (std::time(nullptr) != before) continue;
        EXPECT_EQ(got, expectedAt(before));
        return;
    }
    FAIL() << "the system clock never stayed within one second";
}

TEST(ClockTest, ReplacementIsUsedAndAnEmptyOneRestoresTheSystemClock) {
    const LocalTime fixed{2009, 3, 7, 9, 5, 0};
    setClock([&] { return fixed; });
    EXPECT_EQ(localTime(), fixed);
    setClock({});
    expectSystemTime();
}

TEST(ClockTest, SystemClockFollowsTheTimeZone) {
    // Zones given as rules, so no time zone files are needed.
    for (const char* zone : {"UTC0", "<+05>-5", "<-0930>9:30"}) {
        SCOPED_TRACE(zone);
        testing::ScopedEnv tz("TZ", zone);
        tzset();
        expectSystemTime();
    }
    tzset();

    testing::ScopedEnv utc("TZ", "UTC0");
    const LocalTime inUtc = localTime();
    testing::ScopedEnv east("TZ", "<+05>-5");
    const LocalTime inEast = localTime();
    // Five hours ahead (unless the minute turned over in between).
    if (inEast.minute == inUtc.minute) {
        EXPECT_EQ(inEast.hour, (inUtc.hour + 5) % 24);
    }
}

}  // namespace
}  // namespace vk::os
