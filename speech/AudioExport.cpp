#include "speech/AudioExport.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <utility>

#include "ids/Ids.h"
#include "platform/os/Environment.h"
#include "platform/text/Win1252.h"
#include "speech/KeywordExpansion.h"
#include "status/Status.h"

namespace vk::speech {

namespace {

std::string ShownName(const std::filesystem::path& name) {
    return text::utf8ToWin1252BestFit(name.filename().string());
}

toolkit::FileDialogSetup AudioDialogSetup() {
    toolkit::FileDialogSetup setup;
    setup.title = "Als Audiodatei speichern";
    setup.folder = os::homeFolder();
    setup.filterLabel = "Audiodatei (*.wav *.flac *.ogg *.opus *.mp3)";
    setup.filterPattern = "*.wav *.flac *.ogg *.opus *.mp3";
    setup.moreFilters = {{"WAV (*.wav)", "*.wav"},
                         {"FLAC (*.flac)", "*.flac"},
                         {"Ogg Vorbis (*.ogg)", "*.ogg"},
                         {"Opus (*.opus)", "*.opus"},
                         {"MP3 (*.mp3)", "*.mp3"}};
    return setup;
}

}  // namespace

std::optional<std::int32_t> AudioFormatOf(const std::filesystem::path& name) {
    std::string extension = name.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".wav") return SPEECH_FILE_WAV;
    if (extension == ".flac") return SPEECH_FILE_FLAC;
    if (extension == ".ogg") return SPEECH_FILE_OGG_VORBIS;
    if (extension == ".opus") return SPEECH_FILE_OPUS;
    if (extension == ".mp3") return SPEECH_FILE_MP3;
    return std::nullopt;
}

AudioExport::~AudioExport() { cancelAndWait(); }

void AudioExport::cancelAndWait() {
    if (!running()) return;
    cancel();
    while (!ended_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!ended_) library_->StopSpeech();
    }
    worker_.join();
}

bool AudioExport::start(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string text,
                        std::filesystem::path path, std::int32_t format) {
    if (running()) return false;
    toolkit_ = &toolkit;
    library_ = &library;
    path_ = std::move(path);
    cancelled_ = false;
    ended_ = false;
    result_ = 0;
    reason_.clear();
    lastPercent_ = -1;
    worker_ = std::thread(&AudioExport::run, this, std::move(text), format);
    return true;
}

void AudioExport::cancel() {
    if (!running()) return;
    cancelled_ = true;
    library_->StopSpeech();
}

void AudioExport::run(std::string text, std::int32_t format) {
    auto progress = [](std::int32_t done, std::int32_t total, void* context) {
        auto* self = static_cast<AudioExport*>(context);
        if (total <= 0) return;
        const int percent = static_cast<int>(static_cast<long long>(done) * 100 / total);
        if (percent == self->lastPercent_) return;
        self->lastPercent_ = percent;
        toolkit::Event event;
        event.id = ids::kPostAudioProgress;
        event.values = {done, total, 0};
        try {
            self->toolkit_->postEvent(std::move(event));
        } catch (...) {
            // One step of progress fewer; the work goes on.
        }
    };
    const auto length = static_cast<std::int32_t>(std::min<std::size_t>(
        text.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())));
    result_ = library_->SpeakToFile(text.data(), length, path_.native(), format, progress, this);
    if (result_ != 0) reason_ = library_->lastError();
    ended_ = true;
    toolkit::Event done;
    done.id = ids::kPostAudioDone;
    done.values = {result_, 0, 0};
    toolkit_->postEvent(std::move(done));
}

AudioExport::Outcome AudioExport::finish() {
    Outcome outcome;
    if (!running()) return outcome;
    worker_.join();
    outcome.written = result_ == 0;
    outcome.cancelled = !outcome.written && cancelled_;
    outcome.reason = std::move(reason_);
    outcome.path = path_;
    return outcome;
}

void SaveAudioCommand(toolkit::Toolkit& toolkit, SpeechLibrary& library, AudioExport& job) {
    if (!library.canSpeakToFile()) return;
    if (job.running()) {
        status::WarnStatus(toolkit, "Es wird schon eine Audiodatei gespeichert");
        return;
    }
    if (toolkit.text(ids::kInputField).empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte zum Speichern");
        return;
    }
    std::filesystem::path name = toolkit.saveFileDialog(ids::kMainWindow, AudioDialogSetup());
    if (name.empty()) return;
    std::optional<std::int32_t> format = AudioFormatOf(name);
    if (!format) {
        name += ".wav";
        format = SPEECH_FILE_WAV;
    }
    // Read after the dialog: the text as it stands when the name is chosen.
    const std::string& input = toolkit.text(ids::kInputField);
    std::string expanded = ExpandKeywords(input);
    if (expanded.empty()) expanded = input;
    if (expanded.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        status::WarnStatus(toolkit,
                           "Der Text ist zu lang f\xFC"
                           "r eine Audiodatei");
        return;
    }
    job.start(toolkit, library, std::move(expanded), name, *format);
    // The stop button and Escape cancel it.
    toolkit.setEnabled(ids::kStopButton, true);
    status::ReportStatus(toolkit, "Audiodatei wird gespeichert: ", ShownName(name));
}

void TakeAudioEvent(toolkit::Toolkit& toolkit, AudioExport& job, const toolkit::Event& event) {
    if (event.id == ids::kPostAudioProgress) {
        if (!job.running() || event.values[1] <= 0) return;
        if (job.cancelled()) {
            job.cancel();  // it may have come before the library began
            return;
        }
        const long long percent = event.values[0] * 100 / event.values[1];
        // Told now and then; a screen reader would talk over the user.
        status::ReportStatus(
            toolkit,
            "Audiodatei wird gespeichert: " + std::to_string(percent) + " % (Esc bricht ab)", {},
            toolkit::Announce::No);
        return;
    }
    if (event.id != ids::kPostAudioDone || !job.running()) return;
    const AudioExport::Outcome outcome = job.finish();
    if (outcome.written)
        status::ReportStatus(toolkit, "Audiodatei gespeichert: ", ShownName(outcome.path));
    else if (outcome.cancelled)
        status::ReportStatus(toolkit, "Speichern der Audiodatei abgebrochen");
    else
        status::WarnStatus(toolkit, "Die Audiodatei konnte nicht gespeichert werden: " +
                                        (outcome.reason.empty() ? std::string("unbekannter Fehler")
                                                                : outcome.reason));
}

}  // namespace vk::speech
