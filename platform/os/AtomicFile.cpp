#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <system_error>

#include "platform/os/WholeTransfer.h"

namespace vk::os {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMark = ".vokarion-";
constexpr std::string_view kTempEnd = ".tmp";
constexpr std::string_view kTempLetters = "abcdefghijklmnopqrstuvwxyz012345";
constexpr std::size_t kTempRandom = 8;
// The part of the target's name a temporary file starts with, so that a name
// near the folder's limit of 255 bytes still leaves room.
constexpr std::size_t kTempNameKept = 200;

// Follows a chain of symbolic links to the file they finally name, which may
// not exist yet. Relative link targets count from the link's own folder.
int resolveLinks(fs::path& path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error && error != std::errc::no_such_file_or_directory &&
            error != std::errc::not_a_directory)
            return error.value();
        if (!fs::is_symlink(status)) return 0;
        fs::path target = fs::read_symlink(path, error);
        if (error) return error.value();
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return ELOOP;
}

bool writeAllAt(int fd, std::string_view bytes, off_t offset) {
    return TransferAll(bytes.data(), bytes.size(), static_cast<std::uint64_t>(offset),
                       [fd](const char* p, std::size_t n, std::uint64_t at) {
                           return ::pwrite(fd, p, n, static_cast<off_t>(at));
                       });
}

bool readAll(int fd, std::string& bytes) {
    char buffer[65536];
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// How the name of each temporary of a save to `name` begins: a dot, the
// target's name and our mark. Built by appending: "." + std::string trips
// GCC 12's -Wrestrict in optimised builds.
std::string temporaryPrefix(const fs::path& name) {
    std::string prefix = ".";
    prefix.append(name.native(), 0, kTempNameKept).append(kTempMark);
    return prefix;
}

// Creates a new, unused temporary file next to the target and locks it. Its
// name starts with a dot and the target's name and carries our mark, so that
// a leftover is easy to place and ours to remove (RemoveStaleTemporaries).
int createTemporary(const fs::path& folder, const fs::path& name, mode_t mode, fs::path& temp) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string tempName = temporaryPrefix(name);
        std::uint64_t value = random();
        for (std::size_t i = 0; i < kTempRandom; ++i, value >>= 5)
            tempName += kTempLetters[value & 31];
        tempName.append(kTempEnd);
        temp = folder / tempName;
        const int fd = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return -1;
        }
        // A cleaner at another start may have taken and removed the file
        // between its creation and our lock: then it is no longer ours.
        struct stat held {
        }, named{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 &&
            ::lstat(temp.c_str(), &named) == 0 && sameFile(held, named))
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

void flushFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The save through a temporary file; gives the errno value of a failure.
int replaceThroughTemporary(const fs::path& target, std::string_view bytes,
                            const struct stat* old) {
    const fs::path name = target.filename();
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";

    // A new file gets 0666 less the umask from open(); an old file's mode is
    // set explicitly below, past the umask.
    fs::path temp;
    const int fd = createTemporary(folder, name, old ? 0600 : 0666, temp);
    if (fd < 0) return errno;

    bool ok = true;
    if (old) {
        // Our own file, maybe with a group of ours other than the first;
        // fchmod after fchown, which would clear set-id bits.
        if (old->st_gid != ::getegid()) ok = ::fchown(fd, static_cast<uid_t>(-1), old->st_gid) == 0;
        ok = ok && ::fchmod(fd, old->st_mode & 07777) == 0;
    }
    ok = ok && writeAllAt(fd, bytes, 0) && ::fsync(fd) == 0;
    // Renamed while still locked, so that no cleaner takes it before.
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    const int error = ok ? 0 : errno;
    if (!ok) ::unlink(temp.c_str());
    ::close(fd);
    if (!ok) return error;
    // The rename has happened: the new content is in place whatever the
    // folder flush says, so its failure is not one of the save.
    flushFolder(folder);
    return 0;
}

// The save into the old file itself, for where a rename would fail or change
// more than the bytes. Nothing is lost before the new bytes are flushed: the
// old ones stay in memory and go back on failure.
int rewriteInPlace(const fs::path& target, std::string_view bytes, const struct stat& old) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || !sameFile(opened, old)) {
        ::close(fd);
        return EAGAIN;  // replaced meanwhile: write nothing into another file
    }
    std::string before;
    if (!readAll(fd, before)) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    const auto oldSize = static_cast<off_t>(before.size());
    const auto newSize = static_cast<off_t>(bytes.size());

    // Room for a longer text is claimed first, so that a full disk stops the
    // save before any old byte is overwritten.
    if (newSize > oldSize && ::fallocate(fd, 0, 0, newSize) != 0 && errno != EOPNOTSUPP &&
        errno != ENOSYS) {
        const int error = errno;
        (void)!::ftruncate(fd, oldSize);
        ::close(fd);
        return error;
    }
    bool ok = writeAllAt(fd, bytes, 0);
    ok = ok && (newSize >= oldSize || ::ftruncate(fd, newSize) == 0);
    ok = ok && ::fsync(fd) == 0;
    const int error = ok ? 0 : errno;
    if (!ok) {
        // Best effort: the old bytes fit where they stood before.
        (void)writeAllAt(fd, before, 0);
        (void)!::ftruncate(fd, oldSize);
        (void)::fsync(fd);
    }
    ::close(fd);
    return error;
}

// Failures of the temporary file that a rewrite in place may get around: no
// right to create or rename in the folder, no room for a second copy.
bool inPlaceMayHelp(int error) {
    return error == EACCES || error == EPERM || error == ENOSPC || error == EDQUOT;
}

// Removes our stale temporary files in `folder` whose names start with
// `prefix`; see RemoveStaleTemporaries.
int removeStale(const fs::path& folder, std::string_view prefix) {
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().native();
        if (name.compare(0, prefix.size(), prefix) != 0 || !IsTemporaryName(name)) continue;
        const fs::path path = it->path();
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // A running save holds its lock until the rename; one we can take
        // was left by a program that is gone.
        struct stat held {
        }, named{};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            sameFile(held, named) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}

}  // namespace

WriteProblem ProblemOf(int error) {
    switch (error) {
        case 0: return WriteProblem::None;
        case EACCES:
        case EPERM: return WriteProblem::NoPermission;
        case EROFS: return WriteProblem::ReadOnlyDisk;
        case ENOSPC: return WriteProblem::DiskFull;
        case EDQUOT: return WriteProblem::QuotaExhausted;
        case EFBIG: return WriteProblem::TooLarge;
        case EISDIR: return WriteProblem::FolderInTheWay;
        case ENOENT: return WriteProblem::NoSuchFolder;
        case ENOTDIR: return WriteProblem::PathThroughAFile;
        case ENAMETOOLONG: return WriteProblem::NameTooLong;
        case ELOOP: return WriteProblem::LinkLoop;
        case EINVAL: return WriteProblem::NoRegularFile;
        case EAGAIN: return WriteProblem::ReplacedMeanwhile;
        case EBUSY:
        case ETXTBSY: return WriteProblem::Busy;
        case EIO: return WriteProblem::InputOutput;
        default: return WriteProblem::Other;
    }
}

bool IsTemporaryName(std::string_view name) {
    const std::size_t tail = kTempMark.size() + kTempRandom + kTempEnd.size();
    if (name.size() < 2 + tail || name.front() != '.') return false;
    const std::string_view end = name.substr(name.size() - tail);
    if (end.substr(0, kTempMark.size()) != kTempMark ||
        end.substr(tail - kTempEnd.size()) != kTempEnd)
        return false;
    return end.substr(kTempMark.size(), kTempRandom).find_first_not_of(kTempLetters) ==
           std::string_view::npos;
}

int RemoveStaleTemporaries(const fs::path& folder) {
    return removeStale(folder.empty() ? fs::path(".") : folder, ".");
}

WriteOutcome WriteFileAtomically(const fs::path& path, std::string_view bytes) {
    fs::path target = path;
    if (target.empty()) return {ENOENT};
    if (const int error = resolveLinks(target)) return {error};
    const fs::path name = target.filename();
    if (name.empty() || name == "." || name == "..") return {EISDIR};

    // A file that may not be written, or that is no regular file, is left as
    // it is, just as writing into it in place would have failed.
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return {errno};
    if (exists && S_ISDIR(old.st_mode)) return {EISDIR};
    if (exists && !S_ISREG(old.st_mode)) return {EINVAL};
    if (exists && ::access(target.c_str(), W_OK) != 0) return {errno};

    // A rename would split a hard link or hand another user's file to us.
    const bool renameKeepsAll = !exists || (old.st_nlink == 1 && old.st_uid == ::geteuid());
    if (renameKeepsAll) {
        const int error = replaceThroughTemporary(target, bytes, exists ? &old : nullptr);
        if (error == 0) {
            // Leftovers of an earlier save of this file that was killed.
            fs::path folder = target.parent_path();
            removeStale(folder.empty() ? fs::path(".") : folder, temporaryPrefix(name));
            return {};
        }
        if (!exists || !inPlaceMayHelp(error)) return {error};
    }
    return {rewriteInPlace(target, bytes, old)};
}

int ResolveLinks(fs::path& path) { return resolveLinks(path); }

int CreateTemporary(const fs::path& folder, const fs::path& name, unsigned mode, fs::path& temp) {
    return createTemporary(folder, name, static_cast<mode_t>(mode), temp);
}

void FlushFolder(const fs::path& folder) { flushFolder(folder); }

}  // namespace vk::os
