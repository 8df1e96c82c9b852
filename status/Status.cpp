/*
 * Writes reports and warnings into the status bar: the icon first, then the text, shortened by
 * ShownStatusText. Reports carry the time and may be announced as the caller asks; warnings show
 * the bare message.
 */
#include "status/Status.h"

#include "ids/Ids.h"
#include "platform/os/Clock.h"
#include "platform/text/DateMask.h"

namespace vk::status {

namespace {
constexpr int kIconField = 0;
constexpr int kMessageField = 1;
constexpr char kEllipsis = '\x85';  // "…" in Windows-1252
}  // namespace

std::string ShownStatusText(std::string_view text, std::string_view appended) {
    std::string shown(text.substr(0, kStatusShown));
    // `shown` holds at most kStatusShown characters, so the subtraction cannot wrap; a full `text`
    // leaves room for 0.
    shown.append(appended.substr(0, kStatusShown - shown.size()));
    // Judged by the full lengths: 401 characters show as 400 and the ellipsis.
    if (text.size() + appended.size() > kStatusShown) shown += kEllipsis;
    return shown;
}

void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message, std::string_view appended,
                  toolkit::Announce announce) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageReport);
    // Appended piece by piece: "[" + std::string trips GCC 12's -Wrestrict.
    const std::string stamp = text::formatDate("%hh:%ii:%ss", os::localTime());
    std::string line;
    // The 3 are "[" and "] ". Stamp and brackets count towards kStatusShown too.
    line.reserve(stamp.size() + 3 + message.size());
    line.append("[").append(stamp).append("] ").append(message);
    toolkit.setStatusText(ids::kStatusBar, kMessageField, ShownStatusText(line, appended),
                          announce);
}

void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message) {
    toolkit.setStatusIcon(ids::kStatusBar, kIconField, ids::kImageWarning);
    toolkit.setStatusText(ids::kStatusBar, kMessageField, ShownStatusText(message));
}

}  // namespace vk::status
