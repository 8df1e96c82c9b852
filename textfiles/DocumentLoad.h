#pragma once
// A document (PDF, EPUB, ODT, DOCX, HTML) read into text on a thread of its
// own, so that the window answers while a book loads; its progress and end
// come back as posted events (kPostDocumentProgress, kPostDocumentDone).
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "documents/Document.h"
#include "platform/toolkit/Toolkit.h"

namespace vk::textfiles {

// What became of a document: its text as the input field takes it
// (Windows-1252, CR LF between paragraphs), or why not.
struct LoadedDocument {
    bool ok = false;
    bool cancelled = false;
    std::string text;    // Windows-1252, CR LF
    std::string reason;  // German, Windows-1252
    std::filesystem::path path;
};

// The document's text made ready for the input field.
LoadedDocument ReadDocumentForField(documents::DocumentKind kind, const std::filesystem::path& path,
                                    const std::atomic<bool>* cancel = nullptr,
                                    const documents::DocumentProgress& progress = {});

class DocumentLoad {
  public:
    DocumentLoad() = default;
    DocumentLoad(const DocumentLoad&) = delete;
    DocumentLoad& operator=(const DocumentLoad&) = delete;
    // Cancels what runs and waits for it.
    ~DocumentLoad();

    bool running() const { return worker_.joinable(); }
    // Starts reading `path` as `kind`; false when one runs already.
    bool start(toolkit::Toolkit& toolkit, documents::DocumentKind kind, std::filesystem::path path);
    // The end still comes as kPostDocumentDone, and finish() tells it cancelled.
    void cancel() { cancel_ = true; }
    bool cancelled() const { return cancel_; }
    // After kPostDocumentDone: waits for the thread and hands over the result.
    LoadedDocument finish();

  private:
    void run(documents::DocumentKind kind);

    toolkit::Toolkit* toolkit_ = nullptr;
    std::filesystem::path path_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    LoadedDocument result_;
    int lastPercent_ = -1;  // the worker's: progress is posted per percent
};

}  // namespace vk::textfiles
