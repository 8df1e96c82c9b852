#include "templates/TemplateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os/AtomicFile.h"

namespace vk::templates {

std::filesystem::path TemplateFilePath(const std::filesystem::path& home) {
    const std::filesystem::path name = "VokarionVorlagen.txt";
    return home.empty() ? std::filesystem::path("/") / name : home / name;
}

std::vector<std::string> ParseTemplates(std::string_view bytes) {
    // Every line end counts alone: CR LF is a line followed by an empty one,
    // and empty lines are skipped anyway.
    std::vector<std::string> templates;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find_first_of(std::string_view("\r\n\0", 3), start);
        if (end == std::string_view::npos) end = bytes.size();
        if (end > start) templates.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return templates;
}

std::string FormatTemplates(const std::vector<std::string>& templates) {
    std::string bytes;
    for (const std::string& entry : templates) bytes.append(entry).append("\r\n");
    return bytes;
}

std::optional<std::string> ReadTemplateFile(const std::filesystem::path& path) {
    // Opened for writing as well, as the file is rewritten after every change:
    // one that may not be written shows no templates. Non-blocking, so that a
    // named pipe in its place cannot hold up the start.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

bool WriteTemplateFile(const std::filesystem::path& path,
                       const std::vector<std::string>& templates) {
    return os::WriteFileAtomically(path, FormatTemplates(templates));
}

}  // namespace vk::templates
