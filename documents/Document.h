#pragma once
// Documents read into plain text for the input field: one unit per format
// (PdfDocument, HtmlDocument, EpubDocument, OdtDocument, DocxDocument, with
// ZipDocument beneath the zip formats). Below textfiles/, knowing nothing of
// the toolkit; the text comes out as UTF-8, paragraphs one to a line.
//
// Each format's header declares its reader in the form of ReadDocument:
//   DocumentText ReadPdf(const std::filesystem::path&, const std::atomic<bool>* cancel,
//                        const DocumentProgress&);            // PdfDocument.h
// and ReadHtml, ReadEpub, ReadOdt, ReadDocx likewise; ZipDocument.h declares
//   DocumentKind DetectZipDocument(const std::filesystem::path&);  // Epub, Odt, Docx or Text
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vk::documents {

enum class DocumentKind { Text, Pdf, Epub, Odt, Docx, Html };

// How many bytes from the start of a file DetectDocument looks at.
inline constexpr std::size_t kDetectBytes = 4096;

// The kind of the file at `path` whose first bytes are `firstBytes` (up to
// kDetectBytes). PDF and the zip formats by their content, whatever the name
// says (a zip's entries are read from `path`); HTML by its extension (.html
// .htm .xhtml) and a tag near the start; anything else is Text.
DocumentKind DetectDocument(const std::filesystem::path& path, std::string_view firstBytes);

// DetectDocument on the file's own first bytes; Text when it cannot be read.
DocumentKind DetectDocumentFile(const std::filesystem::path& path);

// The readers' result. `text` is UTF-8, paragraphs and headings separated by
// "\n"; `error` a German message (UTF-8) for the status line when !ok.
struct DocumentText {
    bool ok = false;
    std::string text;
    std::string error;
    bool cancelled = false;  // !ok because `cancel` was set: nothing to report
};

// Percent done, 0..100; called from the reading thread.
using DocumentProgress = std::function<void(int percent)>;

// Reads the document at `path` as `kind` (not Text: the caller's text file
// path keeps its own rules). `cancel`, when set by another thread, ends the
// read soon with cancelled; both `cancel` and `progress` may be null/empty.
DocumentText ReadDocument(DocumentKind kind, const std::filesystem::path& path,
                          const std::atomic<bool>* cancel, const DocumentProgress& progress);

// Shared by the readers.

// The most bytes of text (and of uncompressed data) any reader produces.
std::size_t DocumentBound();

// A failed read with `reason` (German, UTF-8).
DocumentText DocumentFailed(std::string reason);
DocumentText DocumentCancelled();

// A read that produced `text`: spaces within lines collapsed (a no-break
// space is one, a soft hyphen is dropped), lines trimmed,
// runs of empty lines dropped; "Das Dokument enth\u00e4lt keinen Text" when
// nothing is left.
DocumentText DocumentFinished(std::string_view text);

inline bool Cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

}  // namespace vk::documents
