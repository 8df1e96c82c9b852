// ODT's content.xml on any bytes: read without fault into well-formed lines
// or a German reason.
#include <string>

#include "DocumentTextCheck.h"
#include "documents/OdtDocument.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::string text = vk::documents::OdtContentText(bytes, error);
    check(error.empty() || text.empty(), "text and an error");
    checkLines(text, size);
}
