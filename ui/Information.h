#pragma once
#include "platform/toolkit/Toolkit.h"

namespace vk::ui {

// kCmdInformation: reports, then shows the information window until it is closed.
void InformationCommand(toolkit::Toolkit& toolkit);
int ShowInformation(toolkit::Toolkit& toolkit);

// kCmdKeywords: the message box listing the keywords.
void ShowKeywordHelp(toolkit::Toolkit& toolkit);

}  // namespace vk::ui
