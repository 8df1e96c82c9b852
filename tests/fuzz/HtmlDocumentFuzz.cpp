// The HTML reader on any bytes, and the joining of lines: no crash, a
// well-formed result, and a join of two lines that adds no more than a space.
#include <string>
#include <string_view>

#include "DocumentCheck.h"
#include "FuzzTarget.h"
#include "documents/Document.h"
#include "documents/HtmlDocument.h"
#include "documents/Paragraphs.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkDocumentText(documents::ReadHtmlText(bytes, nullptr));
    checkDocumentText(documents::DocumentFinished(bytes));
    documents::DetectDocument("seite.html", bytes);

    // The first line against the rest: a space at most comes in between.
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos) return;
    const std::string joined = documents::JoinLines(bytes.substr(0, end), bytes.substr(end + 1));
    check(joined.size() <= bytes.size(), "a join grew the text");
}
