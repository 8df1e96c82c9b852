/*
 * Works out from a file's RIFF chunks whether samples may be added behind those it holds, and
 * builds the header of a fresh one. checkWav() walks the chunks through the caller's ReadAt, turns
 * the format chunk into a Format and settles the verdict at the data chunk. The verdict starts as
 * NotWav, so a return before another is set means just that. Nothing here writes to a file or
 * keeps state between calls.
 */
#include "speechlib/WavFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vk::speechlib {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kExtensible = 0xFFFE;
// The GUID of PCM in an extensible format chunk, after its first two bytes
// (which hold the format code).
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Each byte is widened to 32 bits before its shift, so a high top byte cannot run into the sign
// bit of int. The bytes 44 AC 00 00 (hex) give 44100 on a machine of either byte order.
std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
std::uint16_t le16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

void put32(char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>(value >> (8 * i));
}
void put16(char* at, std::uint16_t value) {
    at[0] = static_cast<char>(value);
    at[1] = static_cast<char>(value >> 8);
}

// Printable ASCII passes, the blank of "fmt " included. Silence, being zero bytes, is thus not
// taken for a chunk header.
bool isChunkId(const unsigned char* id) {
    for (int i = 0; i < 4; ++i)
        if (id[i] < 0x20 || id[i] > 0x7E) return false;
    return true;
}

struct Format {
    std::uint16_t code = 0;  // PCM, or the sub-format of an extensible chunk
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    bool known = true;  // the code is one we can name
};

// Needs 16 valid bytes at `f`, and 40 when `size` says there are as many; the extensible part is
// looked at only then.
Format readFormat(const unsigned char* f, std::uint32_t size) {
    Format format;
    format.code = le16(f);
    format.channels = le16(f + 2);
    format.rate = le32(f + 4);
    format.byteRate = le32(f + 8);
    format.blockAlign = le16(f + 12);
    format.bits = le16(f + 14);
    if (format.code == kExtensible) {
        // cbSize, valid bits, channel mask, then the GUID of the sub-format.
        const bool whole = size >= 40 && le16(f + 16) >= 22;
        // With 24 valid bits in a 32-bit container, say, the two fields differ: the code stays
        // kExtensible, known turns false and isOurs() refuses the format.
        if (whole && le16(f + 18) == format.bits &&
            std::memcmp(f + 26, kPcmGuidTail, sizeof kPcmGuidTail) == 0)
            format.code = le16(f + 24);
        else
            format.known = false;
    }
    return format;
}

std::string describe(const Format& f) {
    std::string words;
    if (!f.known)
        words = "Kodierung " + std::to_string(kExtensible) + ", ";
    else if (f.code == kPcm)
        words = "PCM, ";
    else if (f.code == 3)
        words = "Gleitkomma, ";
    else if (f.code == 6)
        words = "A-law, ";
    else if (f.code == 7)
        words = "\xB5-law, ";
    else
        words = "Kodierung " + std::to_string(f.code) + ", ";
    words += std::to_string(f.bits) + " Bit, ";
    words += f.channels == 1 ? std::string("mono") : std::to_string(f.channels) + " Kan\xE4le";
    words += ", " + std::to_string(f.rate) + " Hz";
    return words;
}

// The derived fields must agree as well: at 22050 Hz the byte rate has to be 44100.
bool isOurs(const Format& f, int sampleRate) {
    return f.known && f.code == kPcm && f.channels == 1 && f.bits == 16 && f.blockAlign == 2 &&
           f.rate == static_cast<std::uint32_t>(sampleRate) && f.byteRate == f.rate * 2;
}

}  // namespace

WavCheck checkWav(std::uint64_t fileSize, const ReadAt& read, int sampleRate) {
    WavCheck check;
    if (fileSize == 0) {
        check.verdict = WavVerdict::Empty;
        return check;
    }
    std::array<unsigned char, 12> riff{};
    if (fileSize < riff.size() || !read(0, riff.data(), riff.size()) ||
        std::memcmp(riff.data(), "RIFF", 4) != 0 || std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        return check;  // not a WAV file

    bool haveFormat = false;
    Format format;
    std::uint64_t at = riff.size();
    // Each round moves on by at least the 8 bytes of a chunk header, so the walk ends even when
    // chunks state a size of 0.
    while (at + 8 <= fileSize) {
        unsigned char head[8];
        if (!read(at, head, sizeof head)) return check;
        const std::uint32_t size = le32(head + 4);
        const std::uint64_t body = at + 8;
        if (std::memcmp(head, "fmt ", 4) == 0 && !haveFormat) {
            unsigned char f[40] = {};
            if (size < 16 || body + 16 > fileSize ||
                !read(body, f, std::min<std::size_t>(size, sizeof f)))
                return check;
            format = readFormat(f, size);
            haveFormat = true;
        } else if (std::memcmp(head, "data", 4) == 0) {
            if (!haveFormat) return check;
            check.dataSizeAt = at + 4;
            check.dataStart = body;
            const std::uint64_t available = fileSize - body;
            check.dataBytes = available;
            // A size that reaches the end of the file or beyond needs no look ahead: all the rest
            // is samples. With a size left at 0, `next` equals `body`, and the first samples
            // themselves are tried as a chunk header.
            if (size < available) {
                // Either chunks follow the samples, or the writer never set the
                // size: a chunk header right behind the stated samples tells.
                const std::uint64_t next = body + size + (size & 1);
                unsigned char after[8];
                if (next + 8 <= fileSize && read(next, after, sizeof after) && isChunkId(after) &&
                    next + 8 + le32(after + 4) <= fileSize) {
                    check.verdict = WavVerdict::DataNotLast;
                    return check;
                }
            }
            // The format comes before the odd byte count, which means a split sample only where a
            // sample has two bytes.
            if (!isOurs(format, sampleRate)) {
                check.verdict = WavVerdict::OtherFormat;
                check.format = describe(format);
            } else if (check.dataBytes % 2 != 0) {
                check.verdict = WavVerdict::HalfSample;
            } else {
                check.verdict = WavVerdict::Appendable;
            }
            return check;
        }
        // Chunks are padded to an even length and the pad byte is not counted in the size: a size
        // of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    // No data chunk: a format of its own, or a file cut short.
    if (haveFormat && !isOurs(format, sampleRate)) {
        check.verdict = WavVerdict::OtherFormat;
        check.format = describe(format);
    }
    // A file in our own format but without a data chunk stays NotWav, since there is no place to
    // append at.
    return check;
}

// WavOutput::takeUp() counts on this layout without reading it back: the data size is the last
// four bytes, at 40, and the samples start at 44.
std::string makeWavHeader(int sampleRate, std::uint32_t dataBytes) {
    std::string h(kWavHeaderSize, '\0');
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    std::memcpy(&h[0], "RIFF", 4);
    put32(&h[4], 36 + dataBytes);
    std::memcpy(&h[8], "WAVEfmt ", 8);
    put32(&h[16], 16);  // size of the format chunk
    put16(&h[20], kPcm);
    put16(&h[22], 1);  // mono
    put32(&h[24], rate);
    put32(&h[28], rate * 2);  // bytes per second
    put16(&h[32], 2);         // bytes per frame
    put16(&h[34], 16);        // bits per sample
    std::memcpy(&h[36], "data", 4);
    put32(&h[40], dataBytes);
    return h;
}

}  // namespace vk::speechlib
