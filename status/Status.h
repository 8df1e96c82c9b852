#pragma once
// The status bar's message field is the program's one activity log: each report
// or warning replaces the previous one.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/toolkit/Toolkit.h"

namespace vk::status {

// Characters of a message that the status line shows and a screen reader is
// given. A spoken book would otherwise go whole into one label and one
// accessibility event.
inline constexpr std::size_t kStatusShown = 400;

// What the status line shows of text + appended: the whole when it has at
// most kStatusShown characters, else its first kStatusShown and "…" (0x85).
// Characters are bytes (Windows-1252); a line break counts as what it is, one
// or two characters, and may be cut between CR and LF, which still shows as
// one break.
std::string ShownStatusText(std::string_view text, std::string_view appended = {});

// Report icon, then "[hh:ii:ss] " + message + appended, as ShownStatusText
// shows it. The appended value (a spoken text, a template) is joined in here,
// so that of a book-sized value only what is shown is copied. A screen reader
// is told at once, unless the report is of speech the user hears anyway: it
// would read the text aloud over the program's own voice.
void ReportStatus(toolkit::Toolkit& toolkit, std::string_view message,
                  std::string_view appended = {},
                  toolkit::Announce announce = toolkit::Announce::Yes);

// Warning icon, then the message as ShownStatusText shows it.
void WarnStatus(toolkit::Toolkit& toolkit, std::string_view message);

}  // namespace vk::status
