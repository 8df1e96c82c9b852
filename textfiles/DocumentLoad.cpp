/*
 * Reads a document into text for the input field, either in the caller's thread or on a worker of
 * its own. start() resets the shared members and launches run(), which fills result_ and posts its
 * events; finish() then joins the worker and hands the result over. Only cancel_ may change from
 * outside while the worker runs, so it alone is atomic, and the other members rely on that order
 * of calls.
 */
#include "textfiles/DocumentLoad.h"

#include <new>

#include "documents/DocumentReaders.h"
#include "ids/Ids.h"
#include "platform/text/Utf8Text.h"
#include "platform/text/Win1252.h"

namespace vk::textfiles {

LoadedDocument ReadDocumentForField(documents::DocumentKind kind, const std::filesystem::path& path,
                                    const std::atomic<bool>* cancel,
                                    const documents::DocumentProgress& progress) {
    LoadedDocument out;
    out.path = path;
    try {
        documents::DocumentText read =
            documents::ReadDocumentThroughModule(kind, path, cancel, progress);
        out.ok = read.ok;
        out.cancelled = read.cancelled;
        if (!read.ok) {
            out.reason = text::utf8ToWin1252BestFit(read.error);
            return out;
        }
        // The field's lines end in CR LF.
        std::string lines;
        // Room for one added CR per 32 bytes: 3200 bytes reserve 3300, enough for 100 line ends;
        // more just make the string grow.
        lines.reserve(read.text.size() + read.text.size() / 32);
        for (char c : read.text) {
            if (c == '\n') lines += '\r';
            lines += c;
        }
        // Gives the first copy's memory back before the conversion needs its own.
        read.text = std::string();
        out.text = text::utf8TextToWin1252(lines);  // NFC, best fit
    } catch (const std::bad_alloc&) {
        // ok may already be true from above, so a half-filled result must not survive.
        out = LoadedDocument{};
        out.path = path;
        out.reason = "Nicht genug Speicher f\xFCr das Dokument";
    }
    return out;
}

DocumentLoad::~DocumentLoad() {
    cancel();
    // Destroying a thread that is still joinable would end the program.
    if (running()) worker_.join();
}

bool DocumentLoad::start(toolkit::Toolkit& toolkit, documents::DocumentKind kind,
                         std::filesystem::path path) {
    // A worker that has ended still counts as running until finish() joins it.
    if (running()) return false;
    toolkit_ = &toolkit;
    path_ = std::move(path);
    cancel_ = false;
    result_ = LoadedDocument{};
    lastPercent_ = -1;
    worker_ = std::thread(&DocumentLoad::run, this, kind);
    return true;
}

void DocumentLoad::run(documents::DocumentKind kind) {
    const auto progress = [this](int percent) {
        if (percent == lastPercent_) return;
        lastPercent_ = percent;
        toolkit::Event event;
        event.id = ids::kPostDocumentProgress;
        event.values = {percent, 0, 0};
        try {
            toolkit_->postEvent(std::move(event));
        } catch (...) {
            // One step of progress fewer; the reading goes on.
        }
    };
    result_ = ReadDocumentForField(kind, path_, &cancel_, progress);
    toolkit::Event done;
    done.id = ids::kPostDocumentDone;
    toolkit_->postEvent(std::move(done));
}

LoadedDocument DocumentLoad::finish() {
    if (!running()) return {};
    worker_.join();
    LoadedDocument out = std::move(result_);
    result_ = LoadedDocument{};
    // A cancel that came after the last page still leaves the field as it was.
    if (cancel_) {
        out = LoadedDocument{};
        out.cancelled = true;
        out.path = path_;
    }
    return out;
}

}  // namespace vk::textfiles
