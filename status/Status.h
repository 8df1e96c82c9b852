#pragma once
// The status bar's message field is the program's one activity log: each report
// or warning replaces the previous one.
#include <string_view>

#include "platform/toolkit/Toolkit.h"

namespace vk::status {

// Report icon, then "[hh:ii:ss] " + message + appended. The appended value
// (a spoken text, a template) is joined in here, so that a book-sized value is
// copied once into the line and not first into a message of its own.
void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message,
                  std::string_view appended = {});

// Warning icon, then the message as it is.
void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message);

}  // namespace vk::status
