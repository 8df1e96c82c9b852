#pragma once
// Whether this test program is built with AddressSanitizer. Its operator new
// ends the process when memory runs out instead of throwing std::bad_alloc,
// so what the program does on running out of memory cannot be shown under it.
namespace vk::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

inline constexpr const char* kNoOutOfMemoryUnderAsan =
    "AddressSanitizer ends the process on a failed allocation instead of throwing";

}  // namespace vk::testing
