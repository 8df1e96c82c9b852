#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vk::image {

// A decoded picture: 8-bit RGB, rows top to bottom, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
};

struct PngResult {
    bool ok = false;
    RgbImage image;
    std::string error;  // why the data was refused, when !ok
};

// Decodes PNG data with libpng. Only 8-bit RGB without alpha is accepted;
// anything else (palette, grey, alpha, 16-bit, damaged data) is refused.
PngResult decodePng(std::span<const std::uint8_t> data);

}  // namespace vk::image
