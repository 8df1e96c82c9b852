#pragma once
// A local wall-clock time as its fields: what the clock (platform/os) gives
// and what a date mask formats. Here, below the clock, so that text needs
// nothing of os.

namespace vk::text {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime&) const = default;
};

}  // namespace vk::text
