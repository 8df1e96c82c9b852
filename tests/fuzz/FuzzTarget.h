#pragma once
// What a fuzz target provides, and how it reports a fault: with the input it
// was given, so that the fault can be reproduced.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace vk::fuzz {

void testOneInput(const std::uint8_t* data, std::size_t size);

inline const std::string* current = nullptr;  // set by the driver

[[noreturn]] inline void fault(const char* what) {
    std::fprintf(stderr, "fault: %s\n", what);
    if (current) {
        std::fprintf(stderr, "input (%zu bytes):", current->size());
        for (std::size_t i = 0; i < current->size() && i < 512; ++i)
            std::fprintf(stderr, " %02x", static_cast<unsigned char>((*current)[i]));
        std::fprintf(stderr, "\n");
    }
    std::abort();
}

inline void check(bool holds, const char* what) {
    if (!holds) fault(what);
}

}  // namespace vk::fuzz
