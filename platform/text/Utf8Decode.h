#pragma once
// Decoding one UTF-8 character, shared by the conversions of platform/text.
#include <cstddef>

namespace vk::text {

inline constexpr char32_t kUtf8Replacement = 0xFFFD;

// One character from well-formed or ill-formed UTF-8. An ill-formed part is
// taken as long as it could still continue a character (the maximal
// ill-formed subpart), so a cut-off character swallows nothing after it.
inline char32_t decodeUtf8One(const unsigned char*& s, const unsigned char* end, bool& ok) {
    const unsigned char lead = *s++;
    ok = true;
    if (lead < 0x80) return lead;
    // The common case first: a well-formed two-byte character (umlauts).
    if (lead >= 0xC2 && lead <= 0xDF && s != end && (*s & 0xC0) == 0x80)
        return char32_t(lead & 0x1F) << 6 | (*s++ & 0x3F);
    std::size_t need;
    unsigned char low = 0x80, high = 0xBF;
    char32_t c;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        c = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        c = lead & 0x07;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
    } else {
        ok = false;
        return kUtf8Replacement;
    }
    for (std::size_t i = 0; i < need; ++i) {
        if (s == end || *s < low || *s > high) {
            ok = false;
            return kUtf8Replacement;
        }
        c = (c << 6) | (*s++ & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    return c;
}

}  // namespace vk::text
