#pragma once
// The status bar's message field is the program's one activity log: each report
// or warning replaces the previous one.
#include <string_view>

#include "platform/toolkit/Toolkit.h"

namespace vk::status {

// Report icon, then "[hh:ii:ss] " + message.
void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message);

// Warning icon, then the message as it is.
void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message);

}  // namespace vk::status
