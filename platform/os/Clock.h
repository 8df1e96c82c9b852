#pragma once
#include <functional>

namespace vk::os {

struct LocalTime {
    int year = 1970;
    int month = 1;  // 1-12
    int day = 1;    // 1-31
    int hour = 0;   // 0-23
    int minute = 0;
    int second = 0;
    bool operator==(const LocalTime&) const = default;
};

// The one place the program reads the local wall-clock time.
LocalTime localTime();

// Replaces the clock (tests); an empty function restores the system clock.
void setClock(std::function<LocalTime()> clock);

}  // namespace vk::os
