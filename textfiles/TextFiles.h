#pragma once
#include <string>

#include "platform/toolkit/Toolkit.h"

namespace vk::textfiles {

// Loads a text file into the input field: mode 0 asks with the open-file
// dialog, mode 1 opens the given path (a dropped file).
void OpenTextFile(toolkit::Toolkit& toolkit, int mode, const std::string& path);

// Writes the input field's text to a file chosen in the save-file dialog.
void SaveInput(toolkit::Toolkit& toolkit);

// A drop onto the main window or the input field.
void HandleDrop(toolkit::Toolkit& toolkit, const toolkit::DropData& drop);

}  // namespace vk::textfiles
