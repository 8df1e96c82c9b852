#pragma once
// Text files and the input field: opening (the open-file dialog or a dropped
// file), dropped text, and saving the input field.
#include <filesystem>

#include "platform/toolkit/Toolkit.h"

namespace vk::textfiles {

// Loads a text file into the input field: mode 0 asks with the open-file
// dialog (path unused), mode 1 opens the given path (a dropped file). A file
// that does not exist is created empty; one that cannot be opened for reading
// and writing changes nothing and reports nothing.
void OpenTextFile(toolkit::Toolkit& toolkit, int mode, const std::filesystem::path& path);

// Writes the input field's text to the name chosen in the save-file dialog
// with ".txt" appended. Nothing is reported, whatever happens.
void SaveInput(toolkit::Toolkit& toolkit);

// A drop onto the main window or the input field: one file opens as in mode
// 1, several change nothing; text replaces the input field's whole text.
void HandleDrop(toolkit::Toolkit& toolkit, const toolkit::DropData& drop);

}  // namespace vk::textfiles
