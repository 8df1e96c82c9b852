// Zip documents on any bytes: an archive opened from them, told apart and
// read as what it shows itself to be, within a small budget, without fault.
#include <string>

#include "DocumentTextCheck.h"
#include "documents/DocxDocument.h"
#include "documents/EpubDocument.h"
#include "documents/OdtDocument.h"
#include "documents/ZipArchive.h"
#include "documents/ZipDocument.h"

void vk::fuzz::testOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vk::documents;
    std::string error;
    const ZipLimits limits{.entries = 64, .ratio = 64, .floor = 1 << 20, .absolute = 4 << 20};
    const auto archive = ZipArchive::OpenBytes(
        std::string(reinterpret_cast<const char*>(data), size), error, limits);
    if (!archive) {
        check(!error.empty(), "refused without a reason");
        return;
    }
    const std::uint64_t budget = archive->Budget();
    check(budget <= limits.absolute, "budget beyond the cap");
    DocumentText read;
    switch (DetectZipDocument(*archive)) {
        case DocumentKind::Epub: read = ReadEpub(*archive, nullptr, {}); break;
        case DocumentKind::Odt: read = ReadOdt(*archive, nullptr, {}); break;
        case DocumentKind::Docx: read = ReadDocx(*archive, nullptr, {}); break;
        default: return;
    }
    check(read.ok != !read.error.empty(), "ok and error disagree");
    check(archive->Budget() <= budget, "budget grew");
    if (read.ok) {
        check(validUtf8(read.text) && !read.text.empty(), "read text not UTF-8");
        check(read.text.size() <= 3 * budget, "more text than was inflated");
    }
}
