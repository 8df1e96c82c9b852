#include "documents/DocumentReaders.h"

#include <memory>
#include <mutex>

#include "platform/os/DynamicLibrary.h"

namespace vk::documents {

namespace {

struct Module {
    std::unique_ptr<os::DynamicLibrary> library;
    const DocumentReaders* readers = nullptr;
    std::string failure;
};

Module& Opened() {
    static Module module;
    static std::once_flag once;
    std::call_once(once, [] {
        module.library = os::DynamicLibrary::open(kDocumentModuleName, &module.failure);
        if (!module.library) return;
        using Entry = const DocumentReaders* (*)();
        auto entry = reinterpret_cast<Entry>(module.library->resolve("VokarionDocumentReaders"));
        module.readers = entry ? entry() : nullptr;
        if (!module.readers) module.failure = "VokarionDocumentReaders fehlt";
    });
    return module;
}

}  // namespace

const DocumentReaders* OpenDocumentReaders(std::string* failure) {
    Module& module = Opened();
    if (!module.readers && failure) *failure = module.failure;
    return module.readers;
}

DocumentKind DetectDocumentFileThroughModule(const std::filesystem::path& path) {
    const DocumentReaders* readers = OpenDocumentReaders();
    return readers ? readers->detectFile(path) : DocumentKind::Text;
}

DocumentText ReadDocumentThroughModule(DocumentKind kind, const std::filesystem::path& path,
                                       const std::atomic<bool>* cancel,
                                       const DocumentProgress& progress) {
    std::string failure;
    if (const DocumentReaders* readers = OpenDocumentReaders(&failure))
        return readers->read(kind, path, cancel, progress);
    DocumentText text;
    text.ok = false;
    text.error = "Die Dokumentbibliothek " + std::string(kDocumentModuleName) +
                 " konnte nicht geladen werden: " + failure;
    return text;
}

}  // namespace vk::documents
