#include "status/Status.h"

#include <string>

#include "platform/os/Clock.h"
#include "platform/text/DateMask.h"
#include "ids/Ids.h"

namespace vk::status {

namespace {
constexpr int kIconField = 0;
constexpr int kMessageField = 1;
}  // namespace

void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageReport);
    std::string line = "[" + text::formatDate("%hh:%ii:%ss", os::localTime()) + "] ";
    line += message;
    toolkit.setStatusText(ids::kStatusBar, kMessageField, line);
}

void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageWarning);
    toolkit.setStatusText(ids::kStatusBar, kMessageField, std::string(message));
}

}  // namespace vk::status
