#pragma once
// PDF documents through poppler's C++ interface: the pages' text in reading
// order, without the running heads, footers and page numbers that repeat from
// page to page, words hyphenated at a line end joined again.
#include <string_view>

#include "documents/Document.h"

namespace vk::documents {

DocumentText ReadPdf(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress);

// The same for a PDF held in memory (fuzzing).
DocumentText ReadPdfBytes(std::string_view bytes, const std::atomic<bool>* cancel);

}  // namespace vk::documents
