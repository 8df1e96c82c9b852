#pragma once
// Text files and the input field: opening (the open-file dialog or a dropped
// file), dropped text, and saving the input field.
#include <filesystem>
#include <string>
#include <string_view>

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

// The text a file with these bytes loads: every line appended after one blank.
// Lines end at CR LF, LF, CR or a zero byte; a line end at the very end opens
// no further line. A UTF-8 file (byte-order mark, or valid UTF-8 with a
// multi-byte sequence) is brought into Windows-1252 first.
std::string LoadedText(std::string_view bytes);

}  // namespace vk::textfiles
