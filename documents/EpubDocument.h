#pragma once
// EPUB 2 and 3 books: META-INF/container.xml names the package (OPF), whose
// spine gives the reading order of its XHTML documents. The table of
// contents (the EPUB 3 navigation document, the NCX, a guide's toc page) is
// not read before the book; footnotes come at the end of their chapter.
#include <string>
#include <string_view>
#include <vector>

#include "documents/Document.h"

namespace vk::documents {

class ZipArchive;

DocumentText ReadEpub(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress);
DocumentText ReadEpub(ZipArchive& archive, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress);

// The steps, for tests and fuzzing. Each leaves `error` (German, UTF-8) set
// when it fails.

// The package's path inside the archive, from container.xml.
std::string EpubPackagePath(std::string_view containerXml, std::string& error);

// The archive paths of the documents to read, in reading order, from the
// package at `packagePath`: no navigation document, NCX or page the guide
// names as a list of contents, pictures or tables. `navPath`, when given,
// is set to the navigation document's path.
std::vector<std::string> EpubReadingOrder(std::string_view packageXml, std::string_view packagePath,
                                          std::string& error, std::string* navPath = nullptr);

// The pages of contents that an EPUB 3 navigation document (at `navPath`)
// names in its landmarks.
std::vector<std::string> EpubNavContentsPages(std::string_view navXhtml, std::string_view navPath);

// The text of one XHTML document: blocks, headings, list items and table rows
// on lines of their own, images' alternative texts, no scripts or styles, no
// footnote markers; its footnotes after its own text.
std::string EpubChapterText(std::string_view xhtml, std::string& error,
                            const std::atomic<bool>* cancel = nullptr);

// `href` (a URL relative to the document at `base`, percent-encoded) as a
// path inside the archive, without its fragment; empty when it leads out of
// the archive or elsewhere.
std::string EpubResolve(std::string_view base, std::string_view href);

}  // namespace vk::documents
