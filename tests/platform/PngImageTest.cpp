#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/image/PngImage.h"
#include "resources/Resources.h"

namespace vk::image {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Format {
    const char* name;
    int colourType;
    int depth;
    bool transparentColour;  // adds a tRNS chunk
    bool interlaced;
};

// A test picture in any format, written by libpng itself. Samples follow a pattern so that a
// decoded RGB picture can be compared byte for byte.
std::uint8_t sample(int x, int y, int channel) {
    return static_cast<std::uint8_t>(x * 7 + y * 31 + channel * 85);
}

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void noFlush(png_structp) {}

void encodeInto(Bytes& out, std::vector<Bytes>& rows, const Format& format, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        out.clear();
        return;
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, width, height, format.depth, format.colourType,
                 format.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    if (format.colourType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < 16; ++i) {
            palette[i] = {sample(i, 0, 0), sample(i, 0, 1), sample(i, 0, 2)};
        }
        png_set_PLTE(png, info, palette, 16);
    }
    png_color_16 clear{};
    clear.red = sample(0, 0, 0);
    clear.green = sample(0, 0, 1);
    clear.blue = sample(0, 0, 2);
    if (format.transparentColour) png_set_tRNS(png, info, nullptr, 0, &clear);
    png_write_info(png, info);
    std::vector<png_bytep> pointers;
    for (Bytes& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}

Bytes encode(const Format& format, int width, int height) {
    const int channels = format.colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : format.colourType == PNG_COLOR_TYPE_RGBA       ? 4
                         : format.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                          : 1;
    const int bytesPerSample = format.depth == 16 ? 2 : 1;
    std::vector<Bytes> rows(height, Bytes(width * channels * bytesPerSample));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels * bytesPerSample; ++c) {
                std::uint8_t value = sample(x, y, c / bytesPerSample);
                if (format.colourType == PNG_COLOR_TYPE_PALETTE) value %= 16;
                rows[y][(x * channels) * bytesPerSample + c] = value;
            }
        }
    }
    Bytes out;
    encodeInto(out, rows, format, width, height);
    return out;
}

Bytes rgbPng(int width, int height, bool interlaced = false) {
    return encode({"rgb", PNG_COLOR_TYPE_RGB, 8, false, interlaced}, width, height);
}

void writeBigEndian(Bytes& data, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

// IHDR is the first chunk: length at 8, type at 12, width at 16, height at 20, CRC at 29.
void setSize(Bytes& png, std::uint32_t width, std::uint32_t height) {
    writeBigEndian(png, 16, width);
    writeBigEndian(png, 20, height);
    writeBigEndian(png, 29, static_cast<std::uint32_t>(crc32(0, png.data() + 12, 17)));
}

TEST(PngImageTest, DecodesEightBitRgbExactlyPlainAndInterlaced) {
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const int width = 37, height = 9;
        const PngResult result = decodePng(rgbPng(width, height, interlaced));
        ASSERT_TRUE(result.ok) << result.error;
        EXPECT_EQ(result.image.width, width);
        EXPECT_EQ(result.image.height, height);
        ASSERT_EQ(result.image.rgb.size(), std::size_t{width * height * 3});
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    wrong += result.image.rgb[(y * width + x) * 3 + c] != sample(x, y, c);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngImageTest, RefusesEveryFormatButEightBitRgbWithoutTransparency) {
    const Format refused[] = {
        {"rgba", PNG_COLOR_TYPE_RGBA, 8, false, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette 4-bit", PNG_COLOR_TYPE_PALETTE, 4, false, false},
        {"grey", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"rgb 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"rgba 16-bit interlaced", PNG_COLOR_TYPE_RGBA, 16, false, true},
    };
    for (const Format& format : refused) {
        SCOPED_TRACE(format.name);
        const Bytes png = encode(format, 12, 5);
        ASSERT_FALSE(png.empty());
        const PngResult result = decodePng(png);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.image.rgb.empty());
        // The text names what was found, so a wrongly saved picture is easy to fix.
        EXPECT_NE(result.error.find("8-Bit-RGB"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find("Farbtyp " + std::to_string(format.colourType)),
                  std::string::npos)
            << result.error;
        EXPECT_NE(result.error.find("Tiefe " + std::to_string(format.depth)), std::string::npos)
            << result.error;
    }
}

TEST(PngImageTest, RefusesRgbWithATransparentColour) {
    const Bytes png = encode({"rgb trns", PNG_COLOR_TYPE_RGB, 8, true, false}, 12, 5);
    ASSERT_FALSE(png.empty());
    const PngResult result = decodePng(png);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.image.rgb.empty());
    EXPECT_NE(result.error.find("tRNS"), std::string::npos) << result.error;
}

TEST(PngImageTest, RefusesEveryTruncationOfAValidPicture) {
    const Bytes whole = rgbPng(20, 6);
    ASSERT_TRUE(decodePng(whole).ok);
    for (std::size_t length = 0; length < whole.size(); ++length) {
        SCOPED_TRACE(length);
        const PngResult result = decodePng(std::span<const std::uint8_t>(whole.data(), length));
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(result.image.rgb.empty());
    }
}

TEST(PngImageTest, RefusesDamagedAndForeignData) {
    const Bytes good = rgbPng(20, 6);
    Bytes flippedInImageData = good;
    flippedInImageData[good.size() / 2] ^= 0x40;  // inside IDAT: its CRC no longer matches
    Bytes zeroWidth = good;
    setSize(zeroWidth, 0, 6);
    Bytes signatureThenNoise(good.begin(), good.begin() + 8);
    for (int i = 0; i < 200; ++i) signatureThenNoise.push_back(static_cast<std::uint8_t>(i * 37));
    const Bytes text = {'n', 'o', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e', ' ', 'h', 'e', 'r', 'e'};
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};

    const struct {
        const char* name;
        const Bytes& data;
    } cases[] = {
        {"flipped bit in image data", flippedInImageData},
        {"zero width", zeroWidth},
        {"signature then noise", signatureThenNoise},
        {"text", text},
        {"gif", gif},
        {"empty", Bytes{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PngResult result = decodePng(c.data);
        EXPECT_FALSE(result.ok);
        EXPECT_FALSE(result.error.empty());
        EXPECT_TRUE(result.image.rgb.empty());
    }
}

TEST(PngImageTest, RefusesAbsurdSizesBeforeReadingPixels) {
    // Only the header claims the size: were it believed, the buffer would be gigabytes.
    for (auto [width, height] : {std::pair{16385u, 10u}, {10u, 16385u}, {60000u, 60000u}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        Bytes png = rgbPng(10, 10);
        setSize(png, width, height);
        const PngResult result = decodePng(png);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("zu groß"), std::string::npos) << result.error;
    }
}

// The two button pictures the program carries.
struct Button {
    const char* name;
    std::span<const std::uint8_t> png;
    int width;
    bool green;  // else red
};

bool isColour(const PngResult& r, int x, int y, bool green) {
    const std::uint8_t* p = &r.image.rgb[(y * r.image.width + x) * 3];
    const int red = p[0], grn = p[1], blue = p[2];
    return green ? grn > red + 60 && grn > blue + 60 : red > grn + 100 && red > blue + 100;
}

bool isWhite(const PngResult& r, int x, int y) {
    const std::uint8_t* p = &r.image.rgb[(y * r.image.width + x) * 3];
    return p[0] == 255 && p[1] == 255 && p[2] == 255;
}

TEST(PngImageTest, ButtonPicturesAreWhiteWithTheDiscLeftAndTheCaptionCentred) {
    const Button buttons[] = {
        {"speak", resources::speakButtonPng(), 190, true},
        {"stop", resources::stopButtonPng(), 217, false},
    };
    for (const Button& button : buttons) {
        SCOPED_TRACE(button.name);
        const PngResult r = decodePng(button.png);
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.image.width, button.width);
        ASSERT_EQ(r.image.height, 50);
        const int w = r.image.width, h = r.image.height;

        // The outermost two pixels all round are plain white: nothing touches the edge.
        for (int x = 0; x < w; ++x) {
            for (int y : {0, 1, h - 2, h - 1}) ASSERT_TRUE(isWhite(r, x, y)) << x << "," << y;
        }
        for (int y = 0; y < h; ++y) {
            for (int x : {0, 1, w - 2, w - 1}) ASSERT_TRUE(isWhite(r, x, y)) << x << "," << y;
        }

        // The disc: coloured round its middle at the left, with white (the mark) inside it.
        for (auto [x, y] : {std::pair{25, 8}, {8, 25}, {25, 42}, {42, 25}}) {
            EXPECT_TRUE(isColour(r, x, y, button.green)) << x << "," << y;
        }
        int whiteInDisc = 0;
        for (int y = 15; y < 35; ++y) {
            for (int x = 15; x < 35; ++x) whiteInDisc += isWhite(r, x, y);
        }
        EXPECT_GT(whiteInDisc, 40);

        // The caption: coloured ink right of the disc, its rows centred on the middle line.
        int top = h, bottom = -1, left = w, inked = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 50; x < w; ++x) {
                if (!isColour(r, x, y, button.green)) continue;
                ++inked;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
            }
        }
        EXPECT_GT(inked, 300);
        EXPECT_LT(left, 60);
        EXPECT_GE(bottom - top, 12);  // legible: capitals and descenders of a 17-pixel type
        EXPECT_LE(std::abs((top + bottom) - (h - 1)), 2) << top << ".." << bottom;
    }
}

TEST(PngImageTest, DoubleSizePicturesAreTheSameDrawingOnWhiteAtTwiceTheSize) {
    const struct {
        const char* name;
        std::span<const std::uint8_t> normal, doubled;
    } buttons[] = {
        {"speak", resources::speakButtonPng(), resources::speakButtonPng2x()},
        {"stop", resources::stopButtonPng(), resources::stopButtonPng2x()},
    };
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.name);
        const PngResult normal = decodePng(button.normal);
        const PngResult doubled = decodePng(button.doubled);  // 8-bit RGB, no alpha, or refused
        ASSERT_TRUE(normal.ok && doubled.ok) << doubled.error;
        ASSERT_EQ(doubled.image.width, 2 * normal.image.width);
        ASSERT_EQ(doubled.image.height, 2 * normal.image.height);
        const int w = normal.image.width, h = normal.image.height;
        for (int x = 0; x < 2 * w; ++x) {
            for (int y : {0, 2 * h - 1}) ASSERT_TRUE(isWhite(doubled, x, y)) << x << "," << y;
        }
        // Each 2 x 2 block, averaged, is close to the pixel it doubles.
        long long difference = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 3; ++c) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                            sum += doubled.image.rgb[((2 * y + dy) * 2 * w + 2 * x + dx) * 3 + c];
                    difference += std::abs(sum / 4 - normal.image.rgb[(y * w + x) * 3 + c]);
                }
            }
        }
        EXPECT_LT(difference / (w * h * 3), 6);  // mean per channel, of 255
    }
}

}  // namespace
}  // namespace vk::image
