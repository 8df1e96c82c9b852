#include "platform/os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vk::os {

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::uint64_t LoadBoundFor(std::uint64_t physicalMemory) {
    const std::uint64_t share = std::clamp(physicalMemory / 32, 32 * kMiB, 1024 * kMiB);
    return share / kMiB * kMiB;
}

std::uint64_t LoadBound() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Unknown memory gets the floor.
    if (pages <= 0 || pageSize <= 0) return LoadBoundFor(0);
    return LoadBoundFor(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize));
}

FileRead ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                         const ReadOptions& options) {
    if (path.empty()) return {};
    // Non-blocking, so that a named pipe in the file's place cannot block the
    // open; no controlling terminal from a terminal there either.
    const int create = options.createMissing ? O_CREAT : 0;
    const int access = options.readOnly ? O_RDONLY : O_RDWR;
    const Descriptor file{
        ::open(path.c_str(), access | create | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666)};
    if (file.fd < 0) return {};
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
    const std::uint64_t expected = info.st_size > 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
    // Checked before anything is allocated or let go of.
    if (expected > options.bound) return {ReadOutcome::TooLarge, expected};
    if (options.opened) options.opened();

    // Room for the whole file and one byte more, so that the read that sees
    // the end needs no second buffer; never more than one byte past the bound,
    // which tells a file that grew beyond it.
    const std::size_t start = bytes.size();
    const std::size_t most = start + static_cast<std::size_t>(options.bound) + 1;
    std::size_t size = start;
    bytes.resize(std::min(most, start + static_cast<std::size_t>(
                                            expected > 0 ? expected + 1 : std::uint64_t{1} << 16)));
    ReadOutcome outcome = ReadOutcome::Complete;
    for (;;) {
        if (size == bytes.size()) {
            if (size == most) {
                bytes.resize(start);
                return {ReadOutcome::TooLarge, std::max<std::uint64_t>(expected, size - start)};
            }
            bytes.resize(std::min(most, bytes.size() * 2));
        }
        const ssize_t got = ::read(file.fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) outcome = ReadOutcome::Incomplete;
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    return {outcome, size - start};
}

ReadOutcome ReadRegularFile(const std::filesystem::path& path, std::string& bytes,
                            const std::function<void()>& opened) {
    ReadOptions options;
    options.opened = opened;
    return ReadRegularFile(path, bytes, options).outcome;
}

}  // namespace vk::os
