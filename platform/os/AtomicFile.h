#pragma once
#include <filesystem>
#include <string_view>

namespace vk::os {

// The outcome of a save: true when the new bytes are in place; otherwise the
// errno value that stopped it, and the old file is as it was.
struct WriteOutcome {
    int error = 0;
    explicit operator bool() const noexcept { return error == 0; }
};

// What stopped a save, by kind, for telling the user; the program folders
// see no errno values of their own.
enum class WriteProblem {
    None,
    NoPermission,
    ReadOnlyDisk,
    DiskFull,
    QuotaExhausted,
    TooLarge,
    FolderInTheWay,
    NoSuchFolder,
    PathThroughAFile,
    NameTooLong,
    LinkLoop,
    NoRegularFile,
    ReplacedMeanwhile,
    Busy,
    InputOutput,
    Other,
};
WriteProblem ProblemOf(int error);

// Replaces the file at `path` with `bytes`.
//
// Where it can, through a temporary file in the same folder: written, flushed,
// renamed over the old file, then the folder flushed. That needs a folder we
// may write, and is only done where the rename changes nothing but the bytes:
// for a new file, or an old one with a single link that is ours.
//
// Otherwise (a folder we may not write, no room for a second copy, a file
// with several hard links or another owner) the file is rewritten in place:
// its old bytes are kept in memory until the new ones are flushed, and put
// back on failure. Links, owner and mode stay.
//
// On any failure the old file stays byte for byte and no temporary file is
// left. A symbolic link at `path` is written through to its target (the link
// stays a link). A new file gets 0666 & ~umask.
//
// The temporary file is locked while it exists, so that a later start can
// tell one left by a killed program from one still being written
// (RemoveStaleTemporaries).
WriteOutcome WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Removes the temporary files that WriteFileAtomically left in `folder`
// when it was stopped midway (killed, power cut), skipping those a running
// save still holds. Gives how many went.
int RemoveStaleTemporaries(const std::filesystem::path& folder);

// Whether a file name has the form of WriteFileAtomically's temporary files.
bool IsTemporaryName(std::string_view name);

// The pieces of a save, for other writers of whole files (audio files, say).
//
// Follows a chain of symbolic links to the file they finally name, which may
// not exist yet (relative targets count from the link's folder), so that a
// rename replaces that file, not the link. 0, or the errno value that stops it.
int ResolveLinks(std::filesystem::path& path);
// Creates a new file in `folder` for replacing `name`, named and locked as
// the saves' temporary files are (RemoveStaleTemporaries takes one that a
// killed program left), open for reading and writing with `mode` less the
// umask; its path goes to `temp`. The descriptor, or -1 with errno set.
int CreateTemporary(const std::filesystem::path& folder, const std::filesystem::path& name,
                    unsigned mode, std::filesystem::path& temp);
// Flushes a folder's entries, so that a rename in it lasts.
void FlushFolder(const std::filesystem::path& folder);

}  // namespace vk::os
