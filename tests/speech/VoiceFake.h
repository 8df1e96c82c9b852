#pragma once
// The voice stand-in library (VoiceFake.c) as tests open and read it.
#include <dlfcn.h>

#include <cstdint>
#include <string>

#include "speech/SpeechLibrary.h"

namespace vk::testing {

// Opens the library at `path` into `library`, fresh, and reads what it keeps.
class VoiceFake {
  public:
    explicit VoiceFake(speech::SpeechLibrary& library, const std::string& path) {
        library.open(path);
        // The binding's own handle holds it loaded; this one reads it.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (handle_ == nullptr) return;
        if (auto reset = reinterpret_cast<void (*)()>(dlsym(handle_, "VoiceFakeReset"))) reset();
        spoken_ = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(
            dlsym(handle_, "VoiceFakeSpoken"));
        plays_ = reinterpret_cast<std::int32_t (*)()>(dlsym(handle_, "VoiceFakePlays"));
    }
    ~VoiceFake() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    VoiceFake(const VoiceFake&) = delete;
    VoiceFake& operator=(const VoiceFake&) = delete;

    bool loaded() const { return spoken_ != nullptr && plays_ != nullptr; }
    // "<voice> <rate> <pitch> <volume>|<text>" of the last PlaySpeech.
    std::string spoken() const {
        if (!spoken_) return {};
        char buffer[512] = {};
        spoken_(buffer, sizeof buffer);
        return buffer;
    }
    int plays() const { return plays_ ? plays_() : 0; }

  private:
    void* handle_ = nullptr;
    std::int32_t (*spoken_)(char*, std::int32_t) = nullptr;
    std::int32_t (*plays_)() = nullptr;
};

}  // namespace vk::testing
