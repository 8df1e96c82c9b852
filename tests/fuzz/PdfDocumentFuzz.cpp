// The PDF reader on any bytes: poppler's parser and our layout of its words
// into lines and paragraphs, without a crash and with a well-formed result.
#include <string_view>

#include "DocumentCheck.h"
#include "FuzzTarget.h"
#include "documents/PdfDocument.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkDocumentText(documents::ReadPdfBytes(bytes, nullptr));
}
