#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "resources/Resources.h"

// The icon files the program carries, read by their headers: an ICONDIR of 6 bytes, then one
// 16-byte ICONDIRENTRY per image pointing at a BMP (BITMAPINFOHEADER) or PNG body.
namespace vk::resources {
namespace {

struct Image {
    int size;  // square
    int bits;
};

std::uint32_t le(std::span<const std::uint8_t> d, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | d[at + i];
    return v;
}

std::uint32_t be32(std::span<const std::uint8_t> d, std::size_t at) {
    return std::uint32_t{d[at]} << 24 | std::uint32_t{d[at + 1]} << 16 |
           std::uint32_t{d[at + 2]} << 8 | d[at + 3];
}

// Alpha of a 32-bit BMP body's pixel; rows are stored bottom-up as BGRA.
int alphaAt(std::span<const std::uint8_t> body, int size, int x, int y) {
    return body[40 + ((size - 1 - y) * size + x) * 4 + 3];
}

void checkIcon(const char* name, std::span<const std::uint8_t> ico,
               const std::vector<Image>& expected) {
    SCOPED_TRACE(name);
    ASSERT_GE(ico.size(), 6u);
    EXPECT_EQ(le(ico, 0, 2), 0u);  // reserved
    EXPECT_EQ(le(ico, 2, 2), 1u);  // 1 = icon, 2 = cursor
    const std::size_t count = le(ico, 4, 2);
    ASSERT_EQ(count, expected.size());
    ASSERT_GE(ico.size(), 6 + 16 * count);

    for (std::size_t i = 0; i < count; ++i) {
        const Image want = expected[i];
        SCOPED_TRACE(testing::Message()
                     << "image " << i << ": " << want.size << " px, " << want.bits << " bit");
        const std::size_t e = 6 + 16 * i;
        const int width = ico[e] == 0 ? 256 : ico[e];
        const int height = ico[e + 1] == 0 ? 256 : ico[e + 1];
        EXPECT_EQ(width, want.size);
        EXPECT_EQ(height, want.size);
        EXPECT_EQ(ico[e + 2], 0);  // colour count: 0 for 256 colours and for true colour
        EXPECT_EQ(ico[e + 3], 0);
        EXPECT_EQ(le(ico, e + 6, 2), static_cast<std::uint32_t>(want.bits));
        const std::size_t length = le(ico, e + 8, 4);
        const std::size_t offset = le(ico, e + 12, 4);
        ASSERT_LE(offset + length, ico.size());
        ASSERT_GE(length, 40u);
        const std::span<const std::uint8_t> body = ico.subspan(offset, length);

        static const std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (std::equal(std::begin(pngSignature), std::end(pngSignature), body.begin())) {
            // A PNG body: IHDR gives the size; 32-bit means 8-bit RGBA.
            EXPECT_EQ(be32(body, 16), static_cast<std::uint32_t>(want.size));
            EXPECT_EQ(be32(body, 20), static_cast<std::uint32_t>(want.size));
            EXPECT_EQ(body[24], 8);
            EXPECT_EQ(body[25], want.bits == 32 ? 6 : 3);
            continue;
        }

        // A BMP body: twice the height (picture and mask), one plane, the stated depth.
        EXPECT_EQ(le(body, 0, 4), 40u);
        EXPECT_EQ(le(body, 4, 4), static_cast<std::uint32_t>(want.size));
        EXPECT_EQ(le(body, 8, 4), static_cast<std::uint32_t>(2 * want.size));
        EXPECT_EQ(le(body, 12, 2), 1u);
        EXPECT_EQ(le(body, 14, 2), static_cast<std::uint32_t>(want.bits));
        EXPECT_EQ(le(body, 16, 4), 0u);  // uncompressed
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

}  // namespace
}  // namespace vk::resources
