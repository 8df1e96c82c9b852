#pragma once
// Splitting the bytes of a text file into its lines, the one way the program
// reads lines from a file (templates and text files alike).
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vk::text {

namespace lines_detail {

// Eight bytes at a time: does the word hold CR, LF or a zero byte?
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
constexpr bool HasZeroByte(std::uint64_t w) { return ((w - kOnes) & ~w & kHighs) != 0; }
constexpr bool HasLineEnd(std::uint64_t w) {
    return HasZeroByte(w) || HasZeroByte(w ^ (kOnes * '\n')) || HasZeroByte(w ^ (kOnes * '\r'));
}

constexpr bool IsLineEnd(char c) { return c == '\n' || c == '\r' || c == '\0'; }

inline const char* SkipLine(const char* s, const char* end) {
    while (end - s >= 8) {
        std::uint64_t w;
        std::memcpy(&w, s, sizeof w);
        if (HasLineEnd(w)) break;
        s += 8;
    }
    while (s < end && !IsLineEnd(*s)) ++s;
    return s;
}

}  // namespace lines_detail

// Calls `line(std::string_view)` for every line of `bytes`, in order. A line
// ends at CR LF, LF, CR or a zero byte; the last one needs no end, and an end
// at the very end opens no further line (so no bytes, no lines). Each line is
// passed once its end has been read and before anything after that end is, so
// `line` may write over the bytes up to the line's end (a text file's lines
// are joined in place).
template <class Line>
void ForEachLine(std::string_view bytes, Line&& line) {
    const char* s = bytes.data();
    const char* const end = s + bytes.size();
    while (s < end) {
        const char* const start = s;
        s = lines_detail::SkipLine(s, end);
        const char* const next =
            s == end ? end : s + ((*s == '\r' && s + 1 < end && s[1] == '\n') ? 2 : 1);
        line(std::string_view(start, static_cast<std::size_t>(s - start)));
        s = next;
    }
}

}  // namespace vk::text
