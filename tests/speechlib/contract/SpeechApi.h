#pragma once
// Every entry point of vokarion/speech.h, resolved by name from a library
// loaded by its path, as the program resolves them: null where the library
// lacks one.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <vokarion/speech.h>

namespace vk::speechlib::contract {

struct SpeechApi {
    void* handle = nullptr;
    decltype(&::InitSpeech) InitSpeech = nullptr;
    decltype(&::PlaySpeech) PlaySpeech = nullptr;
    decltype(&::StopSpeech) StopSpeech = nullptr;
    decltype(&::DeInitSpeech) DeInitSpeech = nullptr;
    decltype(&::GetSpeechVersion) GetSpeechVersion = nullptr;
    decltype(&::GetSpeechError) GetSpeechError = nullptr;
    decltype(&::PauseSpeech) PauseSpeech = nullptr;
    decltype(&::ResumeSpeech) ResumeSpeech = nullptr;
    decltype(&::SetSpeechEventCallback) SetSpeechEventCallback = nullptr;
    decltype(&::GetSpeechVoices) GetSpeechVoices = nullptr;
    decltype(&::SetSpeechVoice) SetSpeechVoice = nullptr;
    decltype(&::GetSpeechVoice) GetSpeechVoice = nullptr;
    decltype(&::SetSpeechParameter) SetSpeechParameter = nullptr;
    decltype(&::GetSpeechParameter) GetSpeechParameter = nullptr;
    decltype(&::SpeakToFile) SpeakToFile = nullptr;

    // Null handle when the library does not load; dlerror() tells why.
    static SpeechApi load(const std::string& path) {
        SpeechApi api;
        api.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!api.handle) return api;
        api.resolve(api.InitSpeech, "InitSpeech");
        api.resolve(api.PlaySpeech, "PlaySpeech");
        api.resolve(api.StopSpeech, "StopSpeech");
        api.resolve(api.DeInitSpeech, "DeInitSpeech");
        api.resolve(api.GetSpeechVersion, "GetSpeechVersion");
        api.resolve(api.GetSpeechError, "GetSpeechError");
        api.resolve(api.PauseSpeech, "PauseSpeech");
        api.resolve(api.ResumeSpeech, "ResumeSpeech");
        api.resolve(api.SetSpeechEventCallback, "SetSpeechEventCallback");
        api.resolve(api.GetSpeechVoices, "GetSpeechVoices");
        api.resolve(api.SetSpeechVoice, "SetSpeechVoice");
        api.resolve(api.GetSpeechVoice, "GetSpeechVoice");
        api.resolve(api.SetSpeechParameter, "SetSpeechParameter");
        api.resolve(api.GetSpeechParameter, "GetSpeechParameter");
        api.resolve(api.SpeakToFile, "SpeakToFile");
        return api;
    }

    bool has(const std::string& name) const { return dlsym(handle, name.c_str()) != nullptr; }

    // The names of `names` that the library lacks, comma separated; empty
    // when it has them all.
    std::string missing(const std::vector<std::string>& names) const {
        std::string lacking;
        for (const std::string& name : names)
            if (!has(name)) lacking += (lacking.empty() ? "" : ", ") + name;
        return lacking;
    }

  private:
    template <class Function>
    void resolve(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle, name));
    }
};

}  // namespace vk::speechlib::contract
