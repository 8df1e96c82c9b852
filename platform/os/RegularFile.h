#pragma once
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vk::os {

enum class ReadOutcome {
    NotOpened,   // missing folder, no access, or no regular file: nothing read
    TooLarge,    // more bytes than the bound allows: nothing read
    Incomplete,  // a read error before the end; the bytes up to it are there
    Complete,
};

// The most bytes of one file that the program reads into memory for the input
// field or the template box: 1/32 of the machine's physical memory, at least
// 32 MiB and at most 1 GiB, in whole MiB. A loaded text costs several times
// its size on its way into the window, so a file near the bound still leaves
// room for the rest of the program.
std::uint64_t LoadBound();

// The same rule for a machine with this much physical memory.
std::uint64_t LoadBoundFor(std::uint64_t physicalMemory);

// The error (errno) of a save refused because the file there is larger than
// the bound: its contents were never loaded, so a save would lose them.
inline constexpr int kTooLargeToReplace = EFBIG;

// Bytes in MiB, rounded up: a file one byte past a bound of whole MiB never
// shows as the bound.
constexpr std::uint64_t SizeInMiB(std::uint64_t bytes) {
    return (bytes >> 20) + ((bytes & 0xFFFFF) != 0);
}

struct ReadOptions {
    // A file larger than this is not read (TooLarge), also one that grows
    // past it while it is read.
    std::uint64_t bound = LoadBound();
    // The program's own files are created empty when missing; a file that
    // someone dropped on the window is only ever read.
    bool createMissing = true;
    // Opened for reading alone: for a file only read and never saved (the
    // command line's inputs), so that one that may not be written is read too.
    bool readOnly = false;
    // Runs once the file is open, its size is checked and before its first
    // byte is read, so that a caller can let go of what the file's bytes are
    // about to replace.
    std::function<void()> opened = {};
};

struct FileRead {
    ReadOutcome outcome = ReadOutcome::NotOpened;
    // The file's size as far as it was seen: for TooLarge at least bound + 1.
    std::uint64_t size = 0;
};

// Reads the regular file at `path` to its end and appends its bytes to
// `bytes`; on NotOpened and TooLarge `bytes` stays as it was. The program's
// files are opened for reading and writing, so one that may not be written is
// not read either. A folder, a named pipe or a device is refused without
// blocking (either could hold the program up or never end).
FileRead ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                         const ReadOptions& options);

// As above with the default options and `opened`.
ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                            const std::function<void()>& opened = {});

}  // namespace vk::os
