#include "textfiles/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// The whole file, up to its end or the first read error, in memory that is
// not filled first: a 100 MB file is read straight into it.
class FileBytes {
  public:
    explicit FileBytes(int fd) {
        struct stat info {};
        std::size_t capacity = 1 << 16;
        if (::fstat(fd, &info) == 0 && info.st_size > 0)
            capacity = static_cast<std::size_t>(info.st_size) + 1;  // + 1: sees the end at once
        data_.reset(static_cast<char*>(std::malloc(capacity)));
        if (!data_) return;
        for (;;) {
            if (size_ == capacity) {
                char* grown = static_cast<char*>(std::realloc(data_.get(), capacity * 2));
                if (!grown) break;
                (void)data_.release();
                data_.reset(grown);
                capacity *= 2;
            }
            ssize_t got = ::read(fd, data_.get() + size_, capacity - size_);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;  // the end, or a read error taken as the end
            size_ += static_cast<std::size_t>(got);
        }
    }
    std::string_view view() const { return {data_.get(), size_}; }

  private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> data_;
    std::size_t size_ = 0;
};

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

// Every line after one blank. The result is never longer than the bytes plus
// one: one blank before the first line, every other in place of a line end.
std::string JoinLines(std::string_view bytes) {
    std::string out(bytes.size() + 1, '\0');
    char* o = out.data();
    const char* s = bytes.data();
    const char* end = s + bytes.size();
    bool lineStart = true;  // a line begins at the next byte, if there is one
    while (s < end) {
        const char* line = s;
        s = SkipLine(s, end);
        if (s != line) {
            if (lineStart) *o++ = ' ';
            std::memcpy(o, line, static_cast<std::size_t>(s - line));
            o += s - line;
            lineStart = false;
        }
        if (s == end) break;
        if (lineStart) *o++ = ' ';  // an empty line
        lineStart = true;
        s += (*s == '\r' && s + 1 < end && s[1] == '\n') ? 2 : 1;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return out;
}

}  // namespace

TextFile::TextFile(const std::filesystem::path& path) : fd_(OpenForLoading(path)) {}

TextFile::~TextFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::string TextFile::readText() { return isOpen() ? LoadedText(FileBytes(fd_).view()) : ""; }

std::string LoadedText(std::string_view bytes) {
    // Line ends are plain ASCII in UTF-8 too, so joining first changes nothing
    // in the decoding, and the decoding never meets a line end.
    const bool utf8 = text::isUtf8Text(bytes);
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    std::string joined = JoinLines(bytes);
    return utf8 ? text::utf8TextToWin1252(joined) : joined;
}

}  // namespace vk::textfiles
