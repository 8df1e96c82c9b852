// The normaliser on any text the program may hand over (Windows-1252, as the
// library converts it): no crash, and UTF-8 out for UTF-8 in, since the
// engine reads nothing else.
#include <string_view>

#include "FuzzTarget.h"
#include "platform/text/Win1252.h"
#include "speechlib/GermanNormalizer.h"
#include "tests/support/Utf8.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string utf8 = text::win1252ToUtf8({reinterpret_cast<const char*>(data), size});
    const std::string out = speechlib::normalizeGerman(utf8);
    check(vk::testing::validUtf8(out), "the normaliser's output is not UTF-8");
}
