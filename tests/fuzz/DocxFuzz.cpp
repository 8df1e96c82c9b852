// DOCX's document.xml and footnotes.xml on any bytes: read without fault into
// well-formed lines or a German reason.
#include <string>

#include "DocumentTextCheck.h"
#include "documents/DocxDocument.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const vk::documents::DocxBody body = vk::documents::DocxBodyText(bytes, error);
    check(error.empty() || body.text.empty(), "text and an error");
    checkLines(body.text, size);
    error.clear();
    for (const auto& [id, note] : vk::documents::DocxNotes(bytes, error)) checkLines(note, size);
}
