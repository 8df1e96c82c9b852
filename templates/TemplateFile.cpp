#include "templates/TemplateFile.h"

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

std::optional<std::string> ReadTemplateFile(const std::filesystem::path& path) {
    // Opened for writing as well, as the file is rewritten after every change:
    // one that may not be written shows no templates; nor does one that cannot
    // be read to its end.
    std::string bytes;
    if (os::ReadRegularFile(path, bytes) != os::ReadOutcome::Complete) return std::nullopt;
    return bytes;
}

os::WriteOutcome WriteTemplateFile(const std::filesystem::path& path,
                                   const std::vector<std::string>& templates) {
    return os::WriteFileAtomically(path, FormatTemplates(templates));
}

}  // namespace vk::templates
