#include "speechlib/WavOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace vk::speechlib {

namespace {

using Header = std::array<unsigned char, WavOutput::kHeaderSize>;

void put16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

Header makeHeader(int sampleRate, std::uint64_t dataBytes) {
    Header h{};
    const auto data = static_cast<std::uint32_t>(dataBytes);
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], 36 + data);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);  // size of the format chunk
    put16(&h[20], 1);   // PCM
    put16(&h[22], 1);   // mono
    put32(&h[24], static_cast<std::uint32_t>(sampleRate));
    put32(&h[28], static_cast<std::uint32_t>(sampleRate) * 2);  // bytes per second
    put16(&h[32], 2);                                           // bytes per frame
    put16(&h[34], 16);                                          // bits per sample
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], data);
    return h;
}

bool writeAll(int fd, const void* data, std::size_t bytes) {
    auto* p = static_cast<const unsigned char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, p, bytes);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

// True when the file starts with our header, whatever sizes it states.
bool holdsOurFormat(int fd, int sampleRate, const struct stat& st) {
    if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) < WavOutput::kHeaderSize)
        return false;
    Header found{};
    if (::pread(fd, found.data(), found.size(), 0) != static_cast<ssize_t>(found.size()))
        return false;
    const Header ours = makeHeader(sampleRate, 0);
    return std::memcmp(&found[0], &ours[0], 4) == 0 && std::memcmp(&found[8], &ours[8], 32) == 0;
}

}  // namespace

WavOutput::WavOutput(std::filesystem::path path, int sampleRate)
    : path_(std::move(path)), sampleRate_(sampleRate) {}

WavOutput::~WavOutput() { close(); }

bool WavOutput::prepare() {
    if (!openForAppend()) return false;
    close();
    return true;
}

bool WavOutput::openForAppend() {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    struct stat st {};
    if (::fstat(fd_, &st) == 0 && holdsOurFormat(fd_, sampleRate_, st)) {
        // The samples in the file count, not the stated sizes: this also takes
        // up a file whose writer was killed before it could set them.
        dataBytes_ = std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size) - kHeaderSize,
                                             kMaxDataBytes) &
                     ~std::uint64_t{1};
    } else {
        dataBytes_ = 0;
    }
    const Header h = makeHeader(sampleRate_, dataBytes_);
    const auto end = static_cast<off_t>(kHeaderSize + dataBytes_);
    if (::ftruncate(fd_, end) != 0 ||
        ::pwrite(fd_, h.data(), h.size(), 0) != static_cast<ssize_t>(h.size()) ||
        ::lseek(fd_, end, SEEK_SET) != end) {
        close();
        return false;
    }
    return true;
}

bool WavOutput::begin() { return fd_ >= 0 || openForAppend(); }

bool WavOutput::write(const short* samples, std::size_t count) {
    if (fd_ < 0) return false;
    if (count == 0) return true;
    std::uint64_t bytes = count * sizeof(short);
    if (dataBytes_ + bytes > kMaxDataBytes)
        bytes = (kMaxDataBytes - dataBytes_) & ~std::uint64_t{1};
    if (bytes == 0) return false;  // the file is full
    if (!writeAll(fd_, samples, bytes)) return false;
    dataBytes_ += bytes;
    return true;
}

void WavOutput::end(bool /*interrupted*/) { close(); }

void WavOutput::close() {
    if (fd_ < 0) return;
    const Header h = makeHeader(sampleRate_, dataBytes_);
    (void)::pwrite(fd_, h.data(), h.size(), 0);
    ::close(fd_);
    fd_ = -1;
}

}  // namespace vk::speechlib
