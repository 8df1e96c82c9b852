#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/image/IconFile.h"
#include "resources/Resources.h"

// The icon files the program carries, read by their headers: an ICONDIR of 6 bytes, then one
// 16-byte ICONDIRENTRY per image pointing at a BMP (BITMAPINFOHEADER) or PNG body. And the
// reader of that structure on files that are not whole.
namespace vk::resources {
namespace {

struct Image {
    int size;  // square
    int bits;
};

// Alpha of a 32-bit BMP body's pixel; rows are stored bottom-up as BGRA.
int alphaAt(std::span<const std::uint8_t> body, int size, int x, int y) {
    return body[40 + ((size - 1 - y) * size + x) * 4 + 3];
}

void checkIcon(const char* name, std::span<const std::uint8_t> ico,
               const std::vector<Image>& expected) {
    SCOPED_TRACE(name);
    const image::IconFile file = image::readIconFile(ico);
    EXPECT_EQ(file.reserved, 0);
    EXPECT_EQ(file.type, 1);  // 1 = icon, 2 = cursor
    ASSERT_EQ(static_cast<std::size_t>(file.count), expected.size());
    ASSERT_EQ(file.images.size(), expected.size());
    EXPECT_TRUE(file.wellFormed);

    for (std::size_t i = 0; i < file.images.size(); ++i) {
        const Image want = expected[i];
        const image::IconImage& entry = file.images[i];
        SCOPED_TRACE(testing::Message()
                     << "image " << i << ": " << want.size << " px, " << want.bits << " bit");
        EXPECT_EQ(entry.width, want.size);
        EXPECT_EQ(entry.height, want.size);
        EXPECT_EQ(entry.colours, 0);  // 0 for 256 colours and for true colour
        EXPECT_EQ(entry.reserved, 0);
        EXPECT_EQ(entry.bitCount, want.bits);
        EXPECT_EQ(image::colourDepth(entry), want.bits);
        const std::size_t length = entry.length;
        const std::size_t offset = entry.offset;
        ASSERT_LE(offset + length, ico.size());
        ASSERT_GE(length, 40u);
        const std::span<const std::uint8_t> body = ico.subspan(offset, length);

        if (entry.format == image::IconFormat::Png) {
            // A PNG body: IHDR gives the size; 32-bit means 8-bit RGBA.
            EXPECT_EQ(entry.dataWidth, static_cast<std::uint32_t>(want.size));
            EXPECT_EQ(entry.dataHeight, static_cast<std::uint32_t>(want.size));
            EXPECT_EQ(entry.dataBitCount, 8);
            EXPECT_EQ(entry.pngColourType, want.bits == 32 ? 6 : 3);
            continue;
        }

        // A BMP body: twice the height (picture and mask), one plane, the stated depth.
        ASSERT_EQ(entry.format, image::IconFormat::Bitmap);
        EXPECT_EQ(entry.headerSize, 40u);
        EXPECT_EQ(entry.dataWidth, static_cast<std::uint32_t>(want.size));
        EXPECT_EQ(entry.dataHeight, static_cast<std::uint32_t>(2 * want.size));
        EXPECT_EQ(entry.dataPlanes, 1);
        EXPECT_EQ(entry.dataBitCount, want.bits);
        EXPECT_EQ(entry.compression, 0u);  // uncompressed
        const std::size_t paletteEntries = want.bits == 8 ? 256 : 0;
        const std::size_t colourRow = (want.size * want.bits + 31) / 32 * 4;
        const std::size_t maskRow = (want.size + 31) / 32 * 4;
        ASSERT_EQ(length, 40 + paletteEntries * 4 + (colourRow + maskRow) * want.size);

        if (want.bits == 8) {
            // One-bit transparency in the mask: a clear corner, an opaque middle.
            const int s = want.size;
            const auto masked = [&](int x, int y) {
                const std::size_t at =
                    40 + paletteEntries * 4 + colourRow * s + (s - 1 - y) * maskRow + x / 8;
                return (body[at] >> (7 - x % 8) & 1) != 0;
            };
            EXPECT_TRUE(masked(0, 0));
            EXPECT_FALSE(masked(s / 2, s / 2));
        }
        if (want.bits == 32) {
            // Real alpha: a clear corner, an opaque middle, and soft edges between.
            const int s = want.size;
            EXPECT_EQ(alphaAt(body, s, 0, 0), 0);
            EXPECT_EQ(alphaAt(body, s, s / 2, s / 2), 255);
            int partial = 0;
            for (int y = 0; y < s; ++y) {
                for (int x = 0; x < s; ++x) {
                    const int a = alphaAt(body, s, x, y);
                    partial += a > 0 && a < 255;
                }
            }
            EXPECT_GT(partial, 0);
        }
    }
}

std::vector<Image> trueColour(std::initializer_list<int> sizes) {
    std::vector<Image> images;
    for (int size : sizes) images.push_back({size, 32});
    return images;
}

TEST(IconFileTest, IconsHoldTheirImagesInOrder) {
    checkIcon("warning", warningIcon(), trueColour({16, 24, 32, 48, 64, 72, 96, 128}));

    std::vector<Image> report{{16, 8}};
    for (Image image : trueColour({16, 24, 32, 48, 64, 72, 96, 128})) report.push_back(image);
    checkIcon("report", reportIcon(), report);

    checkIcon("program", programIcon(), trueColour({48, 32, 16}));
}

// A one-image icon file: directory, entry, and a bitmap header stating `headerBits`.
std::vector<std::uint8_t> oneImageIcon(int entryBits, int headerBits) {
    std::vector<std::uint8_t> out;
    auto u16 = [&](unsigned v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](unsigned v) { u16(v & 0xFFFF), u16(v >> 16); };
    u16(0), u16(1), u16(1);
    out.insert(out.end(), {16, 16, 0, 0});
    u16(1), u16(static_cast<unsigned>(entryBits)), u32(40), u32(22);
    u32(40), u32(16), u32(32), u16(1), u16(static_cast<unsigned>(headerBits)), u32(0);
    out.resize(22 + 40);
    return out;
}

TEST(IconFileTest, ReaderTellsAWholeIconFileFromAnythingElse) {
    const std::vector<std::uint8_t> good = oneImageIcon(8, 8);
    auto changed = [&](std::size_t at, std::uint8_t value) {
        std::vector<std::uint8_t> copy = good;
        copy[at] = value;
        return copy;
    };
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        bool wellFormed;
        std::size_t images;  // entries inside the data
    } cases[] = {
        {"whole", good, true, 1},
        {"empty", {}, false, 0},
        {"directory only", {good.begin(), good.begin() + 6}, false, 0},
        {"entry cut short", {good.begin(), good.begin() + 21}, false, 0},
        {"data cut short", {good.begin(), good.end() - 1}, false, 1},
        {"reserved not 0", changed(0, 1), false, 1},
        {"a cursor", changed(2, 2), false, 1},
        {"no images", changed(4, 0), false, 0},
        {"two announced, one there", changed(4, 2), false, 2},  // the data read as the 2nd
        {"empty image data", changed(14, 0), false, 1},
        {"data inside the directory", changed(18, 6), false, 1},
        {"data past the end", changed(19, 1), false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const image::IconFile file = image::readIconFile(c.data);
        EXPECT_EQ(file.wellFormed, c.wellFormed);
        EXPECT_EQ(file.images.size(), c.images);
    }
    EXPECT_FALSE(image::readIconFile(warningIcon().first(22)).wellFormed);
    EXPECT_EQ(image::readIconFile(warningIcon().first(22)).images.size(), 1u);
}

TEST(IconFileTest, ColourDepthComesFromTheImagesHeader) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> data;
        int depth;
    } cases[] = {
        {"header and entry agree", oneImageIcon(8, 8), 8},
        {"the header's depth counts", oneImageIcon(0, 32), 32},
        {"no depth in the header", oneImageIcon(4, 0), 4},
        {"header cut short",
         [] {
             auto d = oneImageIcon(4, 32);
             d.resize(22 + 15);
             return d;
         }(),
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const image::IconFile file = image::readIconFile(c.data);
        ASSERT_EQ(file.images.size(), 1u);
        EXPECT_EQ(image::colourDepth(file.images[0]), c.depth);
    }
    // A PNG image is 32-bit, whatever its entry says.
    std::vector<std::uint8_t> png = oneImageIcon(8, 8);
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::copy(std::begin(signature), std::end(signature), png.begin() + 22);
    const image::IconFile file = image::readIconFile(png);
    ASSERT_EQ(file.images.size(), 1u);
    EXPECT_EQ(file.images[0].format, image::IconFormat::Png);
    EXPECT_EQ(image::colourDepth(file.images[0]), 32);
}

}  // namespace
}  // namespace vk::resources
