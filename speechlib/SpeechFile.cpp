#include "speechlib/SpeechFile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "speechlib/FileSpeech.h"
#include "speechlib/Problem.h"
#include "speechlib/SpeechService.h"

namespace vk::speechlib {

namespace {

std::optional<AudioFormat> formatOf(std::int32_t format) {
    switch (format) {
        case SPEECH_FILE_WAV: return AudioFormat::Wav;
        case SPEECH_FILE_FLAC: return AudioFormat::Flac;
        case SPEECH_FILE_OGG_VORBIS: return AudioFormat::OggVorbis;
        case SPEECH_FILE_OPUS: return AudioFormat::Opus;
        case SPEECH_FILE_MP3: return AudioFormat::Mp3;
        default: return std::nullopt;
    }
}

std::int32_t asInt32(std::size_t value) {
    return static_cast<std::int32_t>(
        std::min<std::size_t>(value, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

std::int32_t speakToFile(SpeechService& service, const char* text, std::int32_t length,
                         const char* path, std::int32_t format, SpeechProgressCallback progress,
                         void* context) noexcept {
    try {
        if (!text || length < 0 || !path || !*path) {
            reportProblem("Zum Sprechen in eine Datei fehlt der Text oder der Dateiname.");
            return kFileRefused;
        }
        const std::optional<AudioFormat> audio = formatOf(format);
        if (!audio) {
            std::string problem = "Das Dateiformat ";
            problem.append(std::to_string(format)).append(" ist unbekannt.");
            reportProblem(problem);
            return kFileRefused;
        }
        forgetProblem();
        FileSpeechRequest request;
        request.win1252 = std::string_view(text, static_cast<std::size_t>(length));
        request.target = std::filesystem::path(path);
        request.format = *audio;
        if (progress)
            request.progress = [progress, context](std::size_t done, std::size_t total) {
                progress(asInt32(done), asInt32(total), context);
            };

        std::optional<FileSpeechResult> result;
        service.runOnEngine([&](EspeakEngine& engine, const std::function<bool()>& cancelled) {
            request.cancelled = cancelled;
            result = speakIntoFile(engine, request);
            return *result == FileSpeechResult::Written;
        });
        if (!result) {
            // The job never ran: a StopSpeech or DeInitSpeech came first.
            reportProblem(request.target,
                          "wurde nicht geschrieben: die Sprachausgabe wurde vorher beendet.");
            return kFileCancelled;
        }
        switch (*result) {
            case FileSpeechResult::Written: return 0;
            case FileSpeechResult::Cancelled: return kFileCancelled;
            case FileSpeechResult::Failed: return kFileFailed;
        }
        return kFileFailed;
    } catch (...) {
        return kFileFailed;
    }
}

}  // namespace vk::speechlib
