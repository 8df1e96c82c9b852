// EPUB's XML on any bytes: the container, the package and a chapter, each
// read without fault into well-formed lines or a German reason.
#include <string>

#include "DocumentTextCheck.h"
#include "documents/EpubDocument.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::string text = vk::documents::EpubChapterText(bytes, error);
    check(error.empty() || text.empty(), "text and an error");
    checkLines(text, size);
    std::string again;
    check(vk::documents::EpubChapterText(bytes, again) == text && again == error, "not repeatable");

    error.clear();
    for (const std::string& path :
         vk::documents::EpubReadingOrder(bytes, "OEBPS/content.opf", error)) {
        check(!path.empty() && path.front() != '/' && path.find("..") != 0, "path out of place");
    }
    for (const std::string& page : vk::documents::EpubNavContentsPages(bytes, "OEBPS/nav.xhtml")) {
        check(page.find("..") != 0, "page out of place");
    }
    error.clear();
    const std::string package = vk::documents::EpubPackagePath(bytes, error);
    check(package.empty() != error.empty(), "package path and error disagree");
}
