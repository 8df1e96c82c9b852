#pragma once
// HTML and XHTML pages through libxml2's HTML parser: the body's text with
// blocks, headings, list items and table rows on lines of their own, images'
// alternative texts, and no scripts, styles, navigation or link addresses.
#include <string_view>

#include "documents/Document.h"

namespace vk::documents {

DocumentText ReadHtml(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress);

// The same for a page held in memory (EPUB's XHTML documents, fuzzing).
DocumentText ReadHtmlText(std::string_view html, const std::atomic<bool>* cancel);

}  // namespace vk::documents
