#pragma once
// The binding to the speech library: opened once by its plain file name, its
// entry points resolved by name (see vokarion/speech.h): the four that every
// library has, and the optional ones, each of which switches on its feature
// alone. An unresolved entry point is never called; its call counts as failed.
#include <vokarion/speech.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/DynamicLibrary.h"

namespace vk::speech {

// The platform's form of the library's file name.
inline constexpr const char* kSpeechLibraryName = "libSpeech.so";

class SpeechLibrary {
  public:
    // Opens the library and resolves PlaySpeech, InitSpeech, StopSpeech and
    // DeInitSpeech, in that order, then the optional entry points. False when
    // the library cannot be opened.
    bool open(const std::string& name = kSpeechLibraryName);
    // Why the last open() failed: where the library was looked for and the
    // loader's reason (German, UTF-8).
    const std::string& openFailure() const { return openFailure_; }
    bool isOpen() const { return library_ != nullptr; }
    // Unloads the library; every entry point is unresolved afterwards.
    void release();

    // Start-up tells a missing InitSpeech from one that failed.
    bool hasInitSpeech() const { return init_ != nullptr; }

    std::int32_t InitSpeech();                                       // 0 when unresolved
    std::int32_t PlaySpeech(const char* text, std::int32_t length);  // non-zero when unresolved
    // The texts PlaySpeech took since InitSpeech: the number the library's
    // events give the last of them.
    std::int32_t textsTaken() const { return textsTaken_; }
    void StopSpeech();    // skipped when unresolved
    void DeInitSpeech();  // skipped when unresolved

    // The version of the interface the library was built against; 0 for one
    // without GetSpeechVersion (the four entry points alone).
    std::int32_t version();
    // The library's own reason for its last failure (German, Windows-1252),
    // where it has the optional entry point GetSpeechError; else empty.
    std::string lastError();

    // Pause and resume: both or neither.
    bool canPause() const { return pause_ && resume_; }
    bool PauseSpeech();   // true when paused
    bool ResumeSpeech();  // true when going on

    bool hasEvents() const { return events_ != nullptr; }
    bool SetSpeechEventCallback(SpeechEventCallback callback, void* context);

    // Voices: the list and the choice go together.
    bool hasVoices() const { return voices_ && setVoice_ && voice_; }
    std::vector<std::string> voices();  // the German voices' names
    bool SetSpeechVoice(const std::string& name);
    std::string voice();  // empty when unknown

    bool hasParameters() const { return setParameter_ && parameter_; }
    bool SetSpeechParameter(std::int32_t parameter, std::int32_t value);
    // False when the parameter is unknown to the library.
    bool GetSpeechParameter(std::int32_t parameter, std::int32_t& value);

    bool canSpeakToFile() const { return speakToFile_ != nullptr; }
    // 0 when the file was written whole; non-zero when unresolved or failed.
    std::int32_t SpeakToFile(const char* text, std::int32_t length, const std::string& path,
                             std::int32_t format, SpeechProgressCallback progress, void* context);

  private:
    std::unique_ptr<os::DynamicLibrary> library_;
    std::string openFailure_;
    std::int32_t textsTaken_ = 0;
    decltype(&::PlaySpeech) play_ = nullptr;
    decltype(&::InitSpeech) init_ = nullptr;
    decltype(&::StopSpeech) stop_ = nullptr;
    decltype(&::DeInitSpeech) deinit_ = nullptr;
    decltype(&::GetSpeechVersion) version_ = nullptr;
    decltype(&::GetSpeechError) error_ = nullptr;
    decltype(&::PauseSpeech) pause_ = nullptr;
    decltype(&::ResumeSpeech) resume_ = nullptr;
    decltype(&::SetSpeechEventCallback) events_ = nullptr;
    decltype(&::GetSpeechVoices) voices_ = nullptr;
    decltype(&::SetSpeechVoice) setVoice_ = nullptr;
    decltype(&::GetSpeechVoice) voice_ = nullptr;
    decltype(&::SetSpeechParameter) setParameter_ = nullptr;
    decltype(&::GetSpeechParameter) parameter_ = nullptr;
    decltype(&::SpeakToFile) speakToFile_ = nullptr;
};

}  // namespace vk::speech
