#pragma once
// Reading a text file the way the program loads it into the input field.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vk::textfiles {

// The loaded text of the file at `path` (as LoadedText), or nothing when it
// cannot be opened for loading. It is opened for reading and writing, as the
// program has always opened it (so a file that cannot be written is not loaded
// either), and created empty when missing. Only a regular file: a folder, a
// pipe or a device is no text file. `opened` runs once the file is open,
// before it is read. A read error ends the reading as the end would.
std::optional<std::string> LoadTextFile(const std::filesystem::path& path,
                                        const std::function<void()>& opened = {});

// The text a file with these bytes loads: every line appended after one blank.
// Lines end at CR LF, LF, CR or a zero byte; a line end at the very end opens
// no further line. A UTF-8 file (byte-order mark, or valid UTF-8 with a
// multi-byte sequence) is brought into Windows-1252 first.
std::string LoadedText(std::string_view bytes);

}  // namespace vk::textfiles
