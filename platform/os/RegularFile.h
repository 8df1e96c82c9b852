#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace vk::os {

enum class ReadOutcome {
    NotOpened,   // missing folder, no access, or no regular file: nothing read
    Incomplete,  // a read error before the end; the bytes up to it are there
    Complete,
};

// Reads the regular file at `path` to its end and appends its bytes to
// `bytes`. The program's own files are opened for reading and writing and
// created empty when missing, so one that may not be written is not read
// either. A folder, a named pipe or a device is refused without blocking
// (either could hold the program up or never end). `opened`, when given, runs
// once the file is open and before its first byte is read, so that a caller
// can let go of what the file's bytes are about to replace.
ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                            const std::function<void()>& opened = {});

}  // namespace vk::os
