#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vk::os {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                            const std::function<void()>& opened) {
    if (path.empty()) return ReadOutcome::NotOpened;
    // Non-blocking, so that a named pipe in the file's place cannot block the
    // open; no controlling terminal from a terminal there either.
    const Descriptor file{
        ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666)};
    if (file.fd < 0) return ReadOutcome::NotOpened;
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return ReadOutcome::NotOpened;
    if (opened) opened();

    // Room for the whole file and one byte more, so that the read that sees
    // the end needs no second buffer.
    std::size_t size = bytes.size();
    const std::size_t expected = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
    bytes.resize(size + (expected > 0 ? expected + 1 : std::size_t{1} << 16));
    ReadOutcome outcome = ReadOutcome::Complete;
    for (;;) {
        if (size == bytes.size()) bytes.resize(bytes.size() * 2);
        const ssize_t got = ::read(file.fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) outcome = ReadOutcome::Incomplete;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return outcome;
}

}  // namespace vk::os
