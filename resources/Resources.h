#pragma once
#include <cstdint>
#include <span>

// The program's pictures, built into it as data from the committed files in this folder.
namespace vk::resources {

std::span<const std::uint8_t> speakButtonPng();  // speak.png: 190 x 50, 8-bit RGB
std::span<const std::uint8_t> stopButtonPng();   // stop.png: 217 x 50, 8-bit RGB
std::span<const std::uint8_t> warningIcon();     // warning.ico: 32-bit, 16 to 128 pixels
std::span<const std::uint8_t> reportIcon();      // report.ico: 16 in 256 colours, 32-bit 16 to 128
std::span<const std::uint8_t> programIcon();     // vokarion.ico: 32-bit, 48, 32 and 16 pixels

// The button pictures drawn at twice the size, for screens scaled by 2.
std::span<const std::uint8_t> speakButtonPng2x();  // speak@2x.png: 380 x 100, 8-bit RGB
std::span<const std::uint8_t> stopButtonPng2x();   // stop@2x.png: 434 x 100, 8-bit RGB

}  // namespace vk::resources
