#pragma once
#include <string>
#include <string_view>

#include "platform/text/LocalTime.h"

namespace vk::text {

// Formats a local time with a mask: "%yyyy" four-digit year, "%yy" its last two
// digits, "%mm" "%dd" "%hh" "%ii" "%ss" month, day, hour (00-23), minute, second
// as two digits. Every other character is copied.
std::string formatDate(std::string_view mask, const LocalTime& time);

}  // namespace vk::text
