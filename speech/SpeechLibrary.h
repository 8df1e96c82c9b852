#pragma once
// The binding to the speech library: opened once by its plain file name, four
// entry points resolved by name, and one optional one that tells why a call
// failed. An unresolved entry point is never called; its call counts as failed.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/os/DynamicLibrary.h"

namespace vk::speech {

// The platform's form of the library's file name.
inline constexpr const char* kSpeechLibraryName = "libSpeech.so";

class SpeechLibrary {
  public:
    // Opens the library and resolves PlaySpeech, InitSpeech, StopSpeech and
    // DeInitSpeech, in that order. False when the library cannot be opened.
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
    void StopSpeech();                                               // skipped when unresolved
    void DeInitSpeech();                                             // skipped when unresolved
    // The library's own reason for its last failure (German, Windows-1252),
    // where it has the optional entry point GetSpeechError; else empty.
    std::string lastError();

  private:
    using InitFn = std::int32_t (*)();
    using PlayFn = std::int32_t (*)(const char*, std::int32_t);
    using StopFn = std::int32_t (*)();
    using DeInitFn = std::int32_t (*)();
    using ErrorFn = std::int32_t (*)(char*, std::int32_t);

    std::unique_ptr<os::DynamicLibrary> library_;
    std::string openFailure_;
    PlayFn play_ = nullptr;
    InitFn init_ = nullptr;
    StopFn stop_ = nullptr;
    DeInitFn deinit_ = nullptr;
    ErrorFn error_ = nullptr;
};

}  // namespace vk::speech
