#include "speechlib/FileSpeech.h"

#include "speechlib/EspeakEngine.h"
#include "speechlib/Problem.h"
#include "speechlib/TextChunker.h"

namespace vk::speechlib {

FileSpeechResult speakIntoFile(EspeakEngine& engine, const FileSpeechRequest& request) {
    const auto cancelled = [&request] { return request.cancelled && request.cancelled(); };
    const auto cancel = [&request] {
        reportProblem(request.target,
                      "wurde nicht geschrieben: die Ausgabe in die Datei ist abgebrochen.");
        return FileSpeechResult::Cancelled;
    };
    AudioFile file;
    if (!file.open(request.target, request.format, engine.sampleRate())) {
        reportProblem(request.target, file.problem());
        return FileSpeechResult::Failed;
    }
    const std::size_t total = request.win1252.size();
    if (request.progress) request.progress(0, total);

    bool writeFailed = false;
    const EspeakEngine::Sink sink = [&](const short* samples, std::size_t count) {
        if (cancelled()) return false;
        if (!file.write(samples, count)) {
            writeFailed = true;
            return false;
        }
        return true;
    };
    TextChunker chunker(request.win1252);
    while (std::optional<TextChunk> chunk = chunker.next()) {
        if (chunk->text.empty()) break;
        if (cancelled()) return cancel();
        if (!engine.speak(chunk->text, chunk->pauseAfter, sink)) {
            if (writeFailed) {
                reportProblem(request.target, file.problem());
                return FileSpeechResult::Failed;
            }
            return cancel();
        }
        // The chunker converts a little ahead of what is spoken; the text
        // counts as done to its end only once the file is complete.
        if (request.progress && !chunker.done()) request.progress(chunker.converted(), total);
    }
    if (cancelled()) return cancel();
    if (!file.finish()) {
        reportProblem(request.target, file.problem());
        return FileSpeechResult::Failed;
    }
    if (request.progress) request.progress(total, total);
    return FileSpeechResult::Written;
}

}  // namespace vk::speechlib
