#pragma once
// Reads back the WAV files the speech library writes, checking the header
// against the file itself rather than trusting it.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vk::speechlib::test {

struct WavContents {
    std::uint64_t fileSize = 0;
    bool riffTags = false;  // "RIFF", "WAVE", "fmt " and "data" where a plain PCM file has them
    std::uint32_t riffSize = 0;
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t sampleRate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t dataSize = 0;
    std::vector<std::int16_t> samples;  // everything after the header

    // A 16-bit mono PCM file whose stated sizes match its length.
    bool valid() const {
        return riffTags && format == 1 && channels == 1 && bitsPerSample == 16 && blockAlign == 2 &&
               byteRate == sampleRate * 2 && fileSize >= 44 && riffSize == fileSize - 8 &&
               dataSize == fileSize - 44;
    }
    double seconds() const { return sampleRate ? double(samples.size()) / sampleRate : 0.0; }
};

inline std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
           std::uint32_t{p[3]} << 24;
}
inline std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

inline WavContents readWav(const std::filesystem::path& path) {
    WavContents wav;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    wav.fileSize = bytes.size();
    if (bytes.size() < 44) return wav;
    const auto* h = reinterpret_cast<const unsigned char*>(bytes.data());
    wav.riffTags = std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "WAVEfmt ", 8) == 0 &&
                   le32(h + 16) == 16 && std::memcmp(h + 36, "data", 4) == 0;
    wav.riffSize = le32(h + 4);
    wav.format = le16(h + 20);
    wav.channels = le16(h + 22);
    wav.sampleRate = le32(h + 24);
    wav.byteRate = le32(h + 28);
    wav.blockAlign = le16(h + 32);
    wav.bitsPerSample = le16(h + 34);
    wav.dataSize = le32(h + 40);
    wav.samples.resize((bytes.size() - 44) / 2);
    // An empty vector may have no storage at all: copy only what there is.
    if (!wav.samples.empty())
        std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

inline double rms(const std::vector<std::int16_t>& samples) {
    if (samples.empty()) return 0;
    double sum = 0;
    for (const std::int16_t s : samples) sum += double(s) * s;
    return std::sqrt(sum / double(samples.size()));
}

inline int peak(const std::vector<std::int16_t>& samples) {
    int p = 0;
    for (const std::int16_t s : samples) p = std::max(p, std::abs(int{s}));
    return p;
}

}  // namespace vk::speechlib::test
