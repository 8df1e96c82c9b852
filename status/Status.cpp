#include "status/Status.h"

#include <string>

#include "ids/Ids.h"
#include "platform/os/Clock.h"
#include "platform/text/DateMask.h"

namespace vk::status {

namespace {
constexpr int kIconField = 0;
constexpr int kMessageField = 1;
}  // namespace

void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message, std::string_view appended) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageReport);
    // Appended piece by piece: "[" + std::string trips GCC 12's -Wrestrict.
    const std::string stamp = text::formatDate("%hh:%ii:%ss", os::localTime());
    std::string line;
    line.reserve(stamp.size() + 3 + message.size());
    line.append("[").append(stamp).append("] ").append(message);
    // The appended value goes on as it is: a spoken book is not copied.
    toolkit.setStatusText(ids::kStatusBar, kMessageField, line, appended);
}

void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageWarning);
    toolkit.setStatusText(ids::kStatusBar, kMessageField, message);
}

}  // namespace vk::status
