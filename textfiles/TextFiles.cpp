#include "textfiles/TextFiles.h"

namespace vk::textfiles {

// Text files and drops come with the text-files work; until then these do nothing.
void OpenTextFile(toolkit::Toolkit&, int, const std::string&) {}
void SaveInput(toolkit::Toolkit&) {}
void HandleDrop(toolkit::Toolkit&, const toolkit::DropData&) {}

}  // namespace vk::textfiles
