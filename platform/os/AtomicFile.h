#pragma once
#include <filesystem>
#include <string_view>

namespace vk::os {

// Replaces the file at `path` with `bytes`: written to a temporary file in the same folder,
// flushed, renamed over the old file, then the folder flushed. On any failure the old file
// stays byte for byte, the temporary file is removed, and false is returned. A symbolic link
// at `path` is written through to its target (the link stays a link). The existing file's
// permission bits carry over; a new file gets 0666 & ~umask.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

}  // namespace vk::os
