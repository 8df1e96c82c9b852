#include "ui/Information.h"

namespace vk::ui {

// The information window and the keyword help come with the help work; until
// then both commands do nothing.
void InformationCommand(toolkit::Toolkit& toolkit) { ShowInformation(toolkit); }
int ShowInformation(toolkit::Toolkit&) { return 0; }
void ShowKeywordHelp(toolkit::Toolkit&) {}

}  // namespace vk::ui
