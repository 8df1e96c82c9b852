#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

namespace vk::os {

namespace {

namespace fs = std::filesystem;

// Follows a chain of symbolic links to the file they finally name, which may
// not exist yet. Relative link targets count from the link's own folder.
bool resolveLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error && error != std::errc::no_such_file_or_directory) return false;
        if (!fs::is_symlink(status)) return true;
        fs::path target = fs::read_symlink(path, error);
        if (error) return false;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return false;  // a loop of links
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Creates a new, unused file next to the target. Its name starts with a dot
// and the target's name, so a leftover after a power cut is easy to place.
int createTemporary(const fs::path& folder, const fs::path& name, mode_t mode, fs::path& temp) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix = ".tmp";
        std::uint64_t value = random();
        for (int i = 0; i < 8; ++i, value >>= 5)
            suffix += "abcdefghijklmnopqrstuvwxyz012345"[value & 31];
        // Cut so that a name near the folder's limit of 255 bytes still leaves room.
        std::string tempName = ".";
        tempName.append(name.native(), 0, 200).append(suffix);
        temp = folder / tempName;
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    fs::path target = path;
    if (target.empty() || !resolveLinks(target)) return false;
    fs::path name = target.filename();
    if (name.empty() || name == "." || name == "..") return false;
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // The old file decides the permissions of the new one. A file that may
    // not be written, or that is no regular file, is left as it is, just as
    // writing into it in place would have failed.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return false;
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

    // A new file gets 0666 less the umask from open(); an old file's mode is
    // set explicitly below, past the umask.
    fs::path temp;
    const int fd = createTemporary(folder, name, exists ? 0600 : 0666, temp);
    if (fd < 0) return false;

    bool ok = true;
    if (exists) {
        // Keeps the owner where we may (root saving another user's file);
        // fchmod after fchown, which would clear set-id bits.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)!::fchown(fd, old.st_uid, old.st_gid);
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    }
    ok = ok && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename has happened: the new content is in place whatever the
    // folder flush says, so its failure is not one of the save.
    flushFolder(folder);
    return true;
}

}  // namespace vk::os
