#include "textfiles/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/text/Utf8Text.h"

namespace vk::textfiles {

namespace {

// -1 when it cannot be opened as a text file for loading.
int OpenForLoading(const std::filesystem::path& path) {
    if (path.empty()) return -1;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The whole file, up to its end or the first read error, one byte in: the
// room for the blank before the first line, so that the lines can be joined
// in place, with no second copy of a large file.
std::string ReadWithRoom(int fd) {
    struct stat info {};
    std::size_t capacity = 1 << 16;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        capacity = static_cast<std::size_t>(info.st_size) + 2;  // + 1: sees the end at once
    std::string buffer(capacity, '\0');
    std::size_t size = 1;
    for (;;) {
        if (size == buffer.size()) buffer.resize(buffer.size() * 2);
        ssize_t got = ::read(fd, buffer.data() + size, buffer.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // the end, or a read error taken as the end
        size += static_cast<std::size_t>(got);
    }
    buffer.resize(size);
    return buffer;
}

// Eight bytes at a time: does the word hold CR, LF or a zero byte?
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; }
constexpr bool HasLineEnd(std::uint64_t w) {
    return HasZeroByte(w) || HasZeroByte(w ^ (kOnes * '\n')) || HasZeroByte(w ^ (kOnes * '\r'));
}

inline bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

const char* SkipLine(const char* s, const char* end) {
    while (end - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, sizeof w);
        if (HasLineEnd(w)) break;
        s += 8;
    }
    while (s < end && !IsLineEnd(*s)) ++s;
    return s;
}

// Every line after one blank, written over the bytes from `from` on, from the
// buffer's start. Never longer than the bytes plus one (one blank before the
// first line, every other in place of a line end), so with one byte of room
// before them the writing never overtakes the reading.
void JoinInPlace(std::string& buffer, std::size_t from) {
    char* o = buffer.data();
    const char* s = buffer.data() + from;
    const char* end = buffer.data() + buffer.size();
    bool lineStart = true;  // a line begins at the next byte, if there is one
    while (s < end) {
        const char* line = s;
        s = SkipLine(s, end);
        if (s != line) {
            if (lineStart) *o++ = ' ';
            std::memmove(o, line, static_cast<std::size_t>(s - line));
            o += s - line;
            lineStart = false;
        }
        if (s == end) break;
        if (lineStart) *o++ = ' ';  // an empty line
        lineStart = true;
        s += (*s == '\r' && s + 1 < end && s[1] == '\n') ? 2 : 1;
    }
    buffer.resize(static_cast<std::size_t>(o - buffer.data()));
}

// The loaded text of a file's bytes that follow one byte of room.
std::string LoadedTextWithRoom(std::string buffer) {
    const std::string_view bytes = std::string_view(buffer).substr(1);
    // Line ends are plain ASCII in UTF-8 too, so joining first changes nothing
    // in the decoding, and the decoding never meets a line end.
    const bool utf8 = text::isUtf8Text(bytes);
    const bool mark = bytes.substr(0, 3) == "\xEF\xBB\xBF";
    JoinInPlace(buffer, mark ? 4 : 1);
    return utf8 ? text::utf8TextToWin1252(buffer) : buffer;
}

}  // namespace

TextFile::TextFile(const std::filesystem::path& path) : fd_(OpenForLoading(path)) {}

TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string TextFile::readText() { return isOpen() ? LoadedTextWithRoom(ReadWithRoom(fd_)) : ""; }

std::string LoadedText(std::string_view bytes) {
    std::string buffer;
    buffer.reserve(bytes.size() + 1);
    buffer += ' ';
    buffer += bytes;
    return LoadedTextWithRoom(std::move(buffer));
}

}  // namespace vk::textfiles
