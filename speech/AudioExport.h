#pragma once
// Speech into an audio file: on a thread of its own, so that the window
// answers all the while; its progress and its end come back as posted events
// (kPostAudioProgress, kPostAudioDone).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform/toolkit/Toolkit.h"
#include "speech/SpeechLibrary.h"

namespace vk::speech {

// The format of an audio file by its name's extension (any case): .wav,
// .flac, .ogg, .opus, .mp3; none for any other name.
std::optional<std::int32_t> AudioFormatOf(const std::filesystem::path& name);

class AudioExport {
  public:
    AudioExport() = default;
    AudioExport(const AudioExport&) = delete;
    AudioExport& operator=(const AudioExport&) = delete;
    // Cancels what runs and waits for it.
    ~AudioExport();

    // While it runs, the library takes no other call than StopSpeech.
    bool running() const { return worker_.joinable(); }
    // Starts speaking `text` into `path`; false when one runs already.
    bool start(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string text,
               std::filesystem::path path, std::int32_t format);
    // Asks the library to stop; the end comes as kPostAudioDone. A stop that
    // came before the library began is asked again with each progress event.
    void cancel();
    bool cancelled() const { return cancelled_; }
    // Cancels and waits for the end (at quit): asks again until it has ended.
    void cancelAndWait();

    struct Outcome {
        bool written = false;
        bool cancelled = false;
        std::string reason;  // the library's, German, Windows-1252
        std::filesystem::path path;
    };
    // After kPostAudioDone: waits for the thread and tells how it ended.
    Outcome finish();

  private:
    void run(std::string text, std::int32_t format);

    toolkit::Toolkit* toolkit_ = nullptr;
    SpeechLibrary* library_ = nullptr;
    std::filesystem::path path_;
    std::thread worker_;
    std::atomic<bool> cancelled_{false};
    std::atomic<bool> ended_{false};  // SpeakToFile has returned
    std::int32_t result_ = 0;
    std::string reason_;
    int lastPercent_ = -1;  // the worker's: progress is posted per percent
};

// "Als Audiodatei speichern...": the expanded input into the file named in
// the save dialog, in the format of its extension (.wav added to a name
// without one of the five).
void SaveAudioCommand(toolkit::Toolkit& toolkit, SpeechLibrary& library, AudioExport& job);

// A posted kPostAudioProgress or kPostAudioDone: the status line tells it.
void TakeAudioEvent(toolkit::Toolkit& toolkit, AudioExport& job, const toolkit::Event& event);

}  // namespace vk::speech
