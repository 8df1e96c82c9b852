/*
 * Reads an icon file's directory and the first fields of each image without decoding pixels.
 * readIconFile walks the entries, and readHeader follows each entry's offset to fill in the format
 * and what the data says of itself. Damage does not stop the reading: missing fields become 0, and
 * wellFormed gives the verdict at the end.
 */
#include "platform/image/IconFile.h"

#include <algorithm>
#include <iterator>

namespace vk::image {
namespace {

// Little-endian and big-endian fields; 0 where the data ends before them.
std::uint32_t le(std::span<const std::uint8_t> data, std::size_t at, int bytes) {
    // `at` is compared first, so the subtraction cannot wrap below zero.
    if (at > data.size() || data.size() - at < static_cast<std::size_t>(bytes)) return 0;
    std::uint32_t value = 0;
    // Goes from the highest byte down: 34 12 (hex) gives 0x12, then 0x1200 | 0x34 = 0x1234.
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | data[at + i];
    return value;
}

std::uint32_t be32(std::span<const std::uint8_t> data, std::size_t at) {
    if (at > data.size() || data.size() - at < 4) return 0;
    // Widened before the shift, since a byte of 0x80 or more shifted by 24 does not fit an int.
    return std::uint32_t{data[at]} << 24 | std::uint32_t{data[at + 1]} << 16 |
           std::uint32_t{data[at + 2]} << 8 | data[at + 3];
}

constexpr std::size_t kDirectory = 6;
constexpr std::size_t kEntry = 16;

void readHeader(std::span<const std::uint8_t> data, IconImage& image) {
    const std::size_t at = image.offset;
    if (at > data.size() || data.size() - at < 16) return;
    static const std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (std::equal(std::begin(pngSignature), std::end(pngSignature), data.begin() + at)) {
        image.format = IconFormat::Png;
        // The signature takes 8 bytes, the chunk's length and type 4 each, so the IHDR fields
        // start at 16.
        image.dataWidth = be32(data, at + 16);
        image.dataHeight = be32(data, at + 20);
        image.dataBitCount = static_cast<int>(le(data, at + 24, 1));
        image.pngColourType = static_cast<int>(le(data, at + 25, 1));
        return;
    }
    image.format = IconFormat::Bitmap;
    image.headerSize = le(data, at, 4);
    image.dataWidth = le(data, at + 4, 4);
    image.dataHeight = le(data, at + 8, 4);
    image.dataPlanes = static_cast<int>(le(data, at + 12, 2));
    image.dataBitCount = static_cast<int>(le(data, at + 14, 2));
    image.compression = le(data, at + 16, 4);
}

}  // namespace

IconFile readIconFile(std::span<const std::uint8_t> data) {
    IconFile file;
    if (data.size() < kDirectory) return file;
    file.reserved = static_cast<int>(le(data, 0, 2));
    file.type = static_cast<int>(le(data, 2, 2));
    file.count = static_cast<int>(le(data, 4, 2));
    const std::size_t count = static_cast<std::size_t>(file.count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = kDirectory + kEntry * i;
        // A cut-off directory ends the loop, leaving fewer images than `count`, which makes
        // wellFormed false below.
        if (data.size() < entry + kEntry) break;
        IconImage image;
        image.width = data[entry] == 0 ? 256 : data[entry];
        image.height = data[entry + 1] == 0 ? 256 : data[entry + 1];
        image.colours = data[entry + 2];
        image.reserved = data[entry + 3];
        image.planes = static_cast<int>(le(data, entry + 4, 2));
        image.bitCount = static_cast<int>(le(data, entry + 6, 2));
        image.length = le(data, entry + 8, 4);
        image.offset = le(data, entry + 12, 4);
        readHeader(data, image);
        file.images.push_back(image);
    }
    // The end of the announced directory, such as 6 + 16 * 2 = 38 for two images; no image may
    // start before it.
    const std::size_t directory = kDirectory + kEntry * count;
    file.wellFormed = file.reserved == 0 && file.type == 1 && count > 0 &&
                      file.images.size() == count &&
                      std::all_of(file.images.begin(), file.images.end(), [&](const IconImage& i) {
                          return i.length != 0 && i.offset >= directory &&
                                 i.offset <= data.size() && i.length <= data.size() - i.offset;
                      });
    return file;
}

int colourDepth(const IconImage& image) {
    switch (image.format) {
        case IconFormat::Png: return 32;
        case IconFormat::Bitmap:
            // The older 12-byte bitmap header has its fields at other places, so the depth read at
            // 14 counts only from 40 bytes on.
            if (image.headerSize >= 40 && image.dataBitCount != 0) return image.dataBitCount;
            break;
        case IconFormat::Unknown: break;
    }
    return image.bitCount;
}

}  // namespace vk::image
