#pragma once
// The one loop around read and write calls that must move a whole buffer (the
// speech library's files and standard error, the program's saves): a call may
// be cut short by a signal or move fewer bytes than asked, and both only mean
// "go on".
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace vk::os {

// Repeats `step(data, bytes, offset)` (one pread, pwrite or write, its result
// as theirs) until all `bytes` have moved, each time from where the last one
// ended: again after EINTR and after a short transfer. False on an error, or
// when a call moves nothing (the end of the file, a full disk; errno is then
// EIO).
template <class Byte, class Step>
bool TransferAll(Byte* data, std::size_t bytes, std::uint64_t offset, Step&& step) {
    while (bytes > 0) {
        const ssize_t n = step(data, bytes, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        data += n;
        bytes -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace vk::os
