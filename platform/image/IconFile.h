#pragma once
// The structure of an icon file (.ico): its directory, one entry per image,
// and the header each image's data begins with (a bitmap or a PNG). Only the
// headers are read; decoding the pictures is left to the toolkit.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vk::image {

enum class IconFormat { Unknown, Bitmap, Png };

struct IconImage {
    // The directory entry.
    int width = 0;  // 1 to 256 (a 0 in the file means 256)
    int height = 0;
    int colours = 0;   // palette size stated, 0 for 256 colours or more
    int reserved = 0;  // the entry's reserved byte
    int planes = 0;
    int bitCount = 0;          // colour depth the entry states
    std::uint32_t length = 0;  // bytes of the image's data
    std::uint32_t offset = 0;  // where they start in the file

    // The header of the image's data, where the file holds at least 16 bytes
    // of it (Unknown otherwise). A field the file ends before is 0.
    IconFormat format = IconFormat::Unknown;
    // Bitmap: the BITMAPINFOHEADER. Its height counts picture and mask.
    std::uint32_t headerSize = 0;
    std::uint32_t compression = 0;
    // Png: the IHDR chunk. Bitmap and Png: the picture's size, planes (bitmap
    // only) and colour depth as the data states them.
    std::uint32_t dataWidth = 0;
    std::uint32_t dataHeight = 0;
    int dataPlanes = 0;
    int dataBitCount = 0;  // bits per pixel (bitmap), bits per sample (PNG)
    int pngColourType = 0;
};

struct IconFile {
    int reserved = 0;  // 0 in an icon file
    int type = 0;      // 1 for an icon, 2 for a cursor
    int count = 0;     // images the directory announces
    // The images whose directory entry lies inside the data, in file order.
    std::vector<IconImage> images;
    // Reserved 0, type 1, at least one image, every image's data (not empty)
    // inside the file after the directory: what Qt takes as an icon file too.
    bool wellFormed = false;
};

// Reads whatever of the structure the data holds; never reads past its end.
IconFile readIconFile(std::span<const std::uint8_t> data);

// The colour depth of an image: a PNG is 32-bit, a bitmap has the depth its
// header states (the directory's where the header states none).
int colourDepth(const IconImage& image);

}  // namespace vk::image
