#pragma once
// The template file: the user templates, one per line, each line ended by
// CR LF, Windows-1252 bytes as they are. The default templates never go in.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/os/AtomicFile.h"
#include "platform/os/RegularFile.h"

namespace vk::templates {

// "VokarionVorlagen.txt" directly in the home folder; with no home folder, in
// the root folder.
std::filesystem::path TemplateFilePath(const std::filesystem::path& home);

// The templates of a file's bytes: a line ends at CR LF, LF, CR or a zero byte,
// the last one needs no end, empty lines are skipped, blanks are kept.
std::vector<std::string> ParseTemplates(std::string_view bytes);

// The file's bytes for these templates: each followed by CR LF.
std::string FormatTemplates(const std::vector<std::string>& templates);

// The file's bytes, creating a missing file empty. Nothing when it cannot be
// opened for reading and writing or is no regular file.
// Nor when it is larger than `bound`: `read`, when given, tells how the
// reading went and the file's size.
std::optional<std::string> ReadTemplateFile(const std::filesystem::path& path,
                                            os::FileRead* read = nullptr,
                                            std::uint64_t bound = os::LoadBound());

// Whether the file at `path` is larger than `bound`. Its templates were then
// never loaded, so a save, which writes the box's, would lose them all: such a
// file is left as it is.
bool TemplateFileTooLarge(const std::filesystem::path& path, std::uint64_t bound = os::LoadBound());

// Replaces the file with these templates; the old file stays on failure,
// and the outcome says why.
os::WriteOutcome WriteTemplateFile(const std::filesystem::path& path,
                                   const std::vector<std::string>& templates);

}  // namespace vk::templates
