#pragma once
// What an existing capture file holds, read from its RIFF chunks: whether the
// library may append its samples, and where. Only a file whose sound is
// exactly the library's (PCM, 16 bit, mono, its sample rate) and whose data
// chunk comes last takes more samples; every other file is left as it is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace vk::speechlib {

// The layout of the header the library writes into a new file.
constexpr std::size_t kWavHeaderSize = 44;

enum class WavVerdict {
    Appendable,   // our format, data chunk last
    Empty,        // no byte at all: a new file
    NotWav,       // no RIFF/WAVE file, or one without format or data chunk
    OtherFormat,  // a WAV file of another sound format
    DataNotLast,  // chunks follow the samples
    HalfSample,   // the samples end inside a sample
};

struct WavCheck {
    WavVerdict verdict = WavVerdict::NotWav;
    std::uint64_t dataSizeAt = 0;  // offset of the data chunk's size field
    std::uint64_t dataStart = 0;   // offset of the first sample
    // Bytes of samples in the file: to its end, whatever the header states (a
    // writer killed before it set the sizes leaves them too small).
    std::uint64_t dataBytes = 0;
    std::string format;  // OtherFormat: the file's format, in words (Windows-1252)
};

// Reads `size` bytes at `offset` into `into`; false when the file has fewer.
using ReadAt = std::function<bool(std::uint64_t offset, void* into, std::size_t size)>;

WavCheck checkWav(std::uint64_t fileSize, const ReadAt& read, int sampleRate);

// The header of a new file with `dataBytes` bytes of samples.
std::string makeWavHeader(int sampleRate, std::uint32_t dataBytes);

}  // namespace vk::speechlib
