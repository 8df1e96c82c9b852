#pragma once
// The document readers as a module of their own, libVokarionDocuments.so,
// opened on the first file the program opens: poppler, libzip and libxml2
// with all they pull in are then no part of the program's start.
#include <atomic>
#include <filesystem>
#include <string>

#include "documents/Document.h"

namespace vk::documents {

// The module's one entry point, VokarionDocumentReaders(), gives these.
struct DocumentReaders {
    DocumentKind (*detectFile)(const std::filesystem::path& path);
    DocumentText (*read)(DocumentKind kind, const std::filesystem::path& path,
                         const std::atomic<bool>* cancel, const DocumentProgress& progress);
};

inline constexpr const char* kDocumentModuleName = "libVokarionDocuments.so";

// The module, opened once (from the program's folder, as the speech library
// is); nullptr when it cannot be opened, and `failure` says why (German, UTF-8).
const DocumentReaders* OpenDocumentReaders(std::string* failure = nullptr);

// Through the module: a file it cannot tell, or with no module, is text.
DocumentKind DetectDocumentFileThroughModule(const std::filesystem::path& path);
// Through the module: with no module, a failure that says so.
DocumentText ReadDocumentThroughModule(DocumentKind kind, const std::filesystem::path& path,
                                       const std::atomic<bool>* cancel,
                                       const DocumentProgress& progress);

}  // namespace vk::documents
