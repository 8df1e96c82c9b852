#include "documents/Document.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "documents/HtmlDocument.h"
#include "documents/PdfDocument.h"
#include "platform/os/RegularFile.h"
#ifdef VOKARION_HAVE_ZIPDOCUMENT
#include "documents/ZipDocument.h"
#endif
#ifdef VOKARION_HAVE_EPUBDOCUMENT
#include "documents/EpubDocument.h"
#endif
#ifdef VOKARION_HAVE_ODTDOCUMENT
#include "documents/OdtDocument.h"
#endif
#ifdef VOKARION_HAVE_DOCXDOCUMENT
#include "documents/DocxDocument.h"
#endif

namespace vk::documents {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasHtmlExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
    return extension == ".html" || extension == ".htm" || extension == ".xhtml";
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A page begins with markup: after a byte order mark and white space comes a
// tag, a declaration, a comment or an XML declaration.
bool StartsWithTag(std::string_view bytes) {
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::size_t at = 0;
    while (at < bytes.size() && at < 1024 && IsSpace(bytes[at])) ++at;
    if (at + 1 >= bytes.size() || bytes[at] != '<') return false;
    char next = bytes[at + 1];
    return IsLetter(next) || next == '!' || next == '?';
}

// Without the zip unit, what a zip's first entry shows: EPUB and ODT name
// their kind in a "mimetype" entry stored first.
[[maybe_unused]] DocumentKind ZipKindFromFirstBytes(std::string_view bytes) {
    if (bytes.find("mimetypeapplication/epub+zip") != std::string_view::npos) {
        return DocumentKind::Epub;
    }
    if (bytes.find("mimetypeapplication/vnd.oasis.opendocument.text") != std::string_view::npos) {
        return DocumentKind::Odt;
    }
    if (bytes.find("[Content_Types].xml") != std::string_view::npos) return DocumentKind::Docx;
    return DocumentKind::Text;
}

[[maybe_unused]] DocumentText NotYet() {
    return DocumentFailed("Dieses Dokumentformat kann Vokarion noch nicht lesen");
}

}  // namespace

DocumentKind DetectDocument(const std::filesystem::path& path, std::string_view firstBytes) {
    firstBytes = firstBytes.substr(0, kDetectBytes);
    // A PDF reader takes the header anywhere in the first kilobyte.
    if (firstBytes.substr(0, 1024).find("%PDF-") != std::string_view::npos) {
        return DocumentKind::Pdf;
    }
    if (firstBytes.starts_with("PK\x03\x04")) {
#ifdef VOKARION_HAVE_ZIPDOCUMENT
        return DetectZipDocument(path);
#else
        return ZipKindFromFirstBytes(firstBytes);
#endif
    }
    if (HasHtmlExtension(path) && StartsWithTag(firstBytes)) return DocumentKind::Html;
    return DocumentKind::Text;
}

DocumentKind DetectDocumentFile(const std::filesystem::path& path) {
    // Only a regular file is looked into: opening a pipe would wait for a
    // writer. The rest goes the text file's way, which refuses it.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return DocumentKind::Text;
    std::ifstream file(path, std::ios::binary);
    if (!file) return DocumentKind::Text;
    std::string bytes(kDetectBytes, '\0');
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return DetectDocument(path, bytes);
}

DocumentText ReadDocument(DocumentKind kind, const std::filesystem::path& path,
                          const std::atomic<bool>* cancel, const DocumentProgress& progress) {
    switch (kind) {
        case DocumentKind::Pdf: return ReadPdf(path, cancel, progress);
        case DocumentKind::Html: return ReadHtml(path, cancel, progress);
        case DocumentKind::Epub:
#ifdef VOKARION_HAVE_EPUBDOCUMENT
            return ReadEpub(path, cancel, progress);
#else
            return NotYet();
#endif
        case DocumentKind::Odt:
#ifdef VOKARION_HAVE_ODTDOCUMENT
            return ReadOdt(path, cancel, progress);
#else
            return NotYet();
#endif
        case DocumentKind::Docx:
#ifdef VOKARION_HAVE_DOCXDOCUMENT
            return ReadDocx(path, cancel, progress);
#else
            return NotYet();
#endif
        case DocumentKind::Text: break;
    }
    return DocumentFailed("Die Datei ist kein Dokument");
}

std::size_t DocumentBound() { return static_cast<std::size_t>(os::LoadBound()); }

DocumentText DocumentFailed(std::string reason) {
    return DocumentText{false, {}, std::move(reason), false};
}

DocumentText DocumentCancelled() { return DocumentText{false, {}, {}, true}; }

DocumentText DocumentFinished(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t lineStart = 0;  // where the line being built begins in `out`
    bool space = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // A no-break space (UTF-8) is heard as a space, a soft hyphen not at all.
        if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
            c = ' ';
            ++i;
        } else if (c == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xAD') {
            ++i;
            continue;
        }
        if (c == '\n') {
            if (out.size() > lineStart) {
                out += '\n';
                lineStart = out.size();
            }
            space = false;
        } else if (IsSpace(c) || c == '\v') {
            space = out.size() > lineStart;
        } else {
            if (space) out += ' ';
            space = false;
            out += c;
        }
    }
    if (out.ends_with('\n')) out.pop_back();
    if (out.empty()) return DocumentFailed("Das Dokument enth\u00e4lt keinen Text");
    if (out.size() > DocumentBound()) return DocumentFailed("Das Dokument ist zu gro\u00df");
    return DocumentText{true, std::move(out), {}, false};
}

}  // namespace vk::documents
