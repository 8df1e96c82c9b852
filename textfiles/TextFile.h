#pragma once
// Reading a text file the way the program loads it into the input field.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/RegularFile.h"

namespace vk::textfiles {

// A text file as loaded: its text when it was read (to its end, or to a read
// error, which ends the reading as the end would), else why not.
struct LoadedFile {
    os::ReadOutcome outcome = os::ReadOutcome::NotOpened;
    std::uint64_t size = 0;  // the file's size as far as it was seen
    std::string text;        // the loaded text (LoadedText)
    bool loaded() const {
        return outcome == os::ReadOutcome::Complete || outcome == os::ReadOutcome::Incomplete;
    }
};

// The file at `path` loaded as below, read with these options: the size bound,
// whether a missing file is created empty, and what runs once it is open.
LoadedFile LoadTextFile(const std::filesystem::path& path, const os::ReadOptions& options);

// The loaded text of the file at `path` (as LoadedText), or nothing when it
// cannot be opened for loading. It is opened for reading and writing, as the
// program has always opened it (so a file that cannot be written is not loaded
// either), and created empty when missing. Only a regular file: a folder, a
// pipe or a device is no text file, nor one larger than os::LoadBound().
// `opened` runs once the file is open, before it is read. A read error ends
// the reading as the end would.
std::optional<std::string> LoadTextFile(const std::filesystem::path& path,
                                        const std::function<void()>& opened = {});

// The text a file with these bytes loads: every line appended after one blank.
// Lines end at CR LF, LF, CR or a zero byte; a line end at the very end opens
// no further line. A UTF-8 file (text::readsAsUtf8) is brought into
// Windows-1252 first; a byte-order mark is dropped either way.
std::string LoadedText(std::string_view bytes);

}  // namespace vk::textfiles
