/*
 * Tells the kind of a zip document from its entries. The path overload opens the archive with the
 * default limits and passes it on; the other one trusts a readable "mimetype" entry first and
 * looks for the DOCX parts only when there is none to read.
 */
#include "documents/ZipDocument.h"

#include <string>

#include "documents/ZipArchive.h"

namespace vk::documents {
namespace {

constexpr std::uint64_t kMostMimetype = 256;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\r' || text.front() == '\n' ||
                             text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n' ||
                             text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

DocumentKind DetectZipDocument(ZipArchive& archive) {
    std::string mimetype;
    std::string error;
    // The bytes read come off the archive's budget. An entry over the limit fails like a missing
    // one, and the DOCX test below decides.
    if (archive.Read("mimetype", mimetype, error, kMostMimetype) == ZipRead::Ok) {
        const std::string_view kind = Trimmed(mimetype);
        if (kind == "application/epub+zip") return DocumentKind::Epub;
        // A template reads as its text does.
        if (kind == "application/vnd.oasis.opendocument.text" ||
            kind == "application/vnd.oasis.opendocument.text-template") {
            return DocumentKind::Odt;
        }
        // A readable but unknown mimetype settles the matter; the DOCX parts are not looked for.
        return DocumentKind::Text;
    }
    if (archive.Has("[Content_Types].xml") && archive.Has("word/document.xml")) {
        return DocumentKind::Docx;
    }
    return DocumentKind::Text;
}

DocumentKind DetectZipDocument(const std::filesystem::path& path) {
    std::string error;
    const auto archive = ZipArchive::Open(path, error);
    return archive ? DetectZipDocument(*archive) : DocumentKind::Text;
}

}  // namespace vk::documents
