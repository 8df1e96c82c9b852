// The capture file's check on any bytes: what it takes for appendable
// describes a place inside the file, and the file it leaves after appending
// is appendable again, with the samples added.
#include <cstring>
#include <string>

#include "FuzzTarget.h"
#include "speechlib/WavFile.h"

namespace {

using vk::speechlib::WavCheck;
using vk::speechlib::WavVerdict;

WavCheck checked(const std::string& bytes) {
    return vk::speechlib::checkWav(
        bytes.size(),
        [&](std::uint64_t offset, void* into, std::size_t size) {
            if (offset > bytes.size() || bytes.size() - offset < size) return false;
            std::memcpy(into, bytes.data() + offset, size);
            return true;
        },
        22050);
}

void put32(std::string& bytes, std::uint64_t at, std::uint64_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::uint64_t>(i)] = static_cast<char>(value >> (8 * i));
}

}  // namespace

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    const WavCheck first = checked(bytes);
    if (first.verdict != WavVerdict::Appendable) return;
    check(first.dataSizeAt >= 12 && first.dataSizeAt + 4 <= first.dataStart,
          "size field out of place");
    check(first.dataStart + first.dataBytes == bytes.size(), "samples do not reach the end");
    check(first.dataBytes % 2 == 0, "half a sample taken up");
    // Append as the library does, then look again.
    bytes += std::string(6, '\x11');
    if (bytes.size() - 8 > 0xFFFFFFFFu) return;
    put32(bytes, 4, bytes.size() - 8);
    put32(bytes, first.dataSizeAt, first.dataBytes + 6);
    const WavCheck again = checked(bytes);
    check(again.verdict == WavVerdict::Appendable, "an appended file is no longer appendable");
    check(again.dataStart == first.dataStart && again.dataBytes == first.dataBytes + 6,
          "appended samples not where they were written");
}
