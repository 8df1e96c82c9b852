#include "platform/text/Win1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/text/Utf8Decode.h"

namespace vk::text {

namespace {

// Bytes 0x80-0x9F; the rest of the code page is Latin-1, i.e. the code point
// of the same number.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t decode(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char32_t{byte};
}

// Byte length of a code point in UTF-8 (only code points below 0x10000 occur here).
constexpr std::size_t utf8Length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : 3; }

constexpr std::array<std::uint8_t, 256> makeUtf8Lengths() {
    std::array<std::uint8_t, 256> lengths{};
    for (int b = 0; b < 256; ++b) {
        lengths[b] = static_cast<std::uint8_t>(utf8Length(decode(static_cast<unsigned char>(b))));
    }
    return lengths;
}
constexpr std::array<std::uint8_t, 256> kUtf8Lengths = makeUtf8Lengths();

constexpr unsigned char kUnmappable = '?';

struct BestFit {
    char32_t codePoint;
    const char* standIn;
};

constexpr BestFit kBestFit[] = {
#include "platform/text/BestFitTable.inc"
};

// Every byte as a text of its own, for stand-ins that are one byte.
constexpr std::array<char, 256> makeBytes() {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    return bytes;
}
constexpr std::array<char, 256> kBytes = makeBytes();

// Decodes UTF-8 and hands each code point to `emit`; a bad sequence becomes
// one '?' per maximal ill-formed part (the usual replacement practice of
// Unicode): bytes are taken as long as they can still continue a well-formed
// character, so a truncated character swallows no byte that could start the
// next one.
template <class Emit, class Bad>
void decodeUtf8(std::string_view utf8, Emit emit, Bad bad) {
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = s + utf8.size();
    while (s < end) {
        bool ok = true;
        const char32_t c = decodeUtf8One(s, end, ok);
        if (ok)
            emit(c);
        else
            bad();
    }
}

}  // namespace

char32_t win1252ToUnicode(unsigned char byte) { return decode(byte); }

unsigned char unicodeToWin1252(char32_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        return static_cast<unsigned char>(codePoint);
    }
    // The 32 entries of 0x80-0x9F; a short linear search is cheaper than a map.
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint) return static_cast<unsigned char>(0x80 + i);
    }
    return kUnmappable;
}

std::string win1252ToUtf8(std::string_view text) {
    // Exact size first, so the text is written once into one allocation.
    std::size_t size = 0;
    for (unsigned char byte : text) size += kUtf8Lengths[byte];

    std::string out(size, '\0');
    char* p = out.data();
    for (unsigned char byte : text) {
        if (byte < 0x80) {
            *p++ = static_cast<char>(byte);
            continue;
        }
        const char32_t c = decode(byte);
        if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string_view bestFitWin1252(char32_t codePoint) {
    const unsigned char byte = unicodeToWin1252(codePoint);
    if (byte != kUnmappable || codePoint == kUnmappable) return {&kBytes[byte], 1};
    const auto* end = std::end(kBestFit);
    const auto* it =
        std::lower_bound(std::begin(kBestFit), end, codePoint,
                         [](const BestFit& entry, char32_t c) { return entry.codePoint < c; });
    if (it != end && it->codePoint == codePoint) return it->standIn;
    return {&kBytes[kUnmappable], 1};
}

std::string utf8ToWin1252(std::string_view utf8) {
    // Never longer than the input: every character takes at least one UTF-8 byte.
    std::string out(utf8.size(), '\0');
    char* p = out.data();
    decodeUtf8(
        utf8, [&p](char32_t c) { *p++ = static_cast<char>(unicodeToWin1252(c)); },
        [&p] { *p++ = static_cast<char>(kUnmappable); });
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::string utf8ToWin1252BestFit(std::string_view utf8) {
    // A stand-in may be longer than its character ("(10)"), so the text grows.
    std::string out;
    out.reserve(utf8.size());
    decodeUtf8(
        utf8, [&out](char32_t c) { out += bestFitWin1252(c); },
        [&out] { out += static_cast<char>(kUnmappable); });
    return out;
}

}  // namespace vk::text
