#pragma once
#include <functional>

#include "platform/text/LocalTime.h"

namespace vk::os {

using LocalTime = text::LocalTime;

// The one place the program reads the local wall-clock time.
LocalTime localTime();

// Replaces the clock (tests); an empty function restores the system clock.
void setClock(std::function<LocalTime()> clock);

}  // namespace vk::os
