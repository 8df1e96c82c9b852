#include "templates/TemplateFile.h"

#include <algorithm>

#include "platform/os/AtomicFile.h"
#include "platform/os/RegularFile.h"
#include "platform/text/Lines.h"

namespace vk::templates {

std::filesystem::path TemplateFilePath(const std::filesystem::path& home) {
    const std::filesystem::path name = "VokarionVorlagen.txt";
    return home.empty() ? std::filesystem::path("/") / name : home / name;
}

std::vector<std::string> ParseTemplates(std::string_view bytes) {
    // Empty lines are skipped, so a CR LF counts the same as one end or two.
    std::vector<std::string> templates;
    // Mostly one per LF: a file of a million lines fills the list without
    // growing it again and again, each time holding the old and the new.
    templates.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    text::ForEachLine(bytes, [&templates](std::string_view line) {
        if (!line.empty()) templates.emplace_back(line);
    });
    return templates;
}

std::string FormatTemplates(const std::vector<std::string>& templates) {
    std::string bytes;
    for (const std::string& entry : templates) bytes.append(entry).append("\r\n");
    return bytes;
}

std::optional<std::string> ReadTemplateFile(const std::filesystem::path& path, os::FileRead* read,
                                            std::uint64_t bound) {
    // Opened for writing as well, as the file is rewritten after every change:
    // one that may not be written shows no templates; nor does one that cannot
    // be read to its end.
    std::string bytes;
    const os::FileRead outcome = os::ReadRegularFile(path, bytes, os::ReadOptions{.bound = bound});
    if (read) *read = outcome;
    if (outcome.outcome != os::ReadOutcome::Complete) return std::nullopt;
    return bytes;
}

bool TemplateFileTooLarge(const std::filesystem::path& path, std::uint64_t bound) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);  // through a link
    return !error && size > bound;
}

os::WriteOutcome WriteTemplateFile(const std::filesystem::path& path,
                                   const std::vector<std::string>& templates) {
    return os::WriteFileAtomically(path, FormatTemplates(templates));
}

}  // namespace vk::templates
