#pragma once
// OpenDocument texts (ODT): content.xml's office:text in body order,
// headings and paragraphs on lines of their own, list items, tables row by
// row, frames' titles and descriptions in place of their pictures, and
// footnotes after their chapter (endnotes after the document), their
// citations not in the running text.
#include <string>
#include <string_view>

#include "documents/Document.h"

namespace vk::documents {

class ZipArchive;

DocumentText ReadOdt(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress);
DocumentText ReadOdt(ZipArchive& archive, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress);

// The text of a content.xml (tests, fuzzing); `error` (German, UTF-8) set
// when it fails.
std::string OdtContentText(std::string_view contentXml, std::string& error,
                           const std::atomic<bool>* cancel = nullptr);

}  // namespace vk::documents
