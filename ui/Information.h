#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/Environment.h"
#include "platform/toolkit/Toolkit.h"
#include "ui/PostedHandler.h"

namespace vk::ui {

// Hands a web or file address to the desktop's default handler without waiting.
using OpenAddress = std::function<bool(const std::string& address)>;
OpenAddress DefaultOpenAddress();

// kCmdInformation: reports, then shows the information window until it is closed.
// The links find the help page from `programFolder` (see ui/Links.h).
void InformationCommand(toolkit::Toolkit& toolkit, const OpenAddress& open = DefaultOpenAddress(),
                        const std::filesystem::path& programFolder = os::programFolder(),
                        const PostedHandler& onPosted = {});

// Opens window 1 and runs its own event loop, which takes every event of the
// program and acts only on the window's own: the links, OK and a close
// request of either window; posted events go to `onPosted`. Returns 0 once
// the window is closed again, -1 when it could not be opened.
int ShowInformation(toolkit::Toolkit& toolkit, const OpenAddress& open = DefaultOpenAddress(),
                    const std::filesystem::path& programFolder = os::programFolder(),
                    const PostedHandler& onPosted = {});

// kCmdKeywords: the message box listing the keywords.
void ShowKeywordHelp(toolkit::Toolkit& toolkit);

}  // namespace vk::ui
