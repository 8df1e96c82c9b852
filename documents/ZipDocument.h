#pragma once
// The documents that are zip archives: EPUB and ODT name their kind in a
// "mimetype" entry, DOCX has [Content_Types].xml and word/document.xml.
#include "documents/Document.h"

namespace vk::documents {

class ZipArchive;

// Epub, Odt or Docx by the archive's entries, whatever the file's name says;
// Text for any other file (a zip archive of other things too).
DocumentKind DetectZipDocument(const std::filesystem::path& path);
DocumentKind DetectZipDocument(ZipArchive& archive);

}  // namespace vk::documents
