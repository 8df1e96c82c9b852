#include "platform/os/Clock.h"

#include <ctime>
#include <utility>

namespace vk::os {

namespace {

std::function<LocalTime()>& replacement() {
    static std::function<LocalTime()> clock;
    return clock;
}

LocalTime systemLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    // localtime_r need not look at TZ again by itself; tzset is cheap when
    // nothing changed.
    tzset();
    if (localtime_r(&now, &parts) == nullptr) return LocalTime{};
    return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                     parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

}  // namespace

LocalTime localTime() {
    const auto& clock = replacement();
    return clock ? clock() : systemLocalTime();
}

void setClock(std::function<LocalTime()> clock) { replacement() = std::move(clock); }

}  // namespace vk::os
