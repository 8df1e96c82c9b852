#pragma once
// The library's few choices, read from the environment at InitSpeech:
//   VOKARION_SPEECH_WAV    file that receives the audio instead of the sound server
//   VOKARION_SPEECH_VOICE  espeak-ng voice name (default "de")
//   VOKARION_SPEECH_RATE   words per minute, kept within the engine's range
//                          (default: the engine's normal rate)
#include <filesystem>
#include <functional>
#include <string>

namespace vk::speechlib {

struct SpeechSettings {
    // The rates espeak-ng speaks at; beyond them it writes no sound at all.
    static constexpr int kSlowestRate = 80;
    static constexpr int kFastestRate = 450;

    std::filesystem::path wavFile;  // empty: the sound server
    std::string voice = "de";
    int rate = 0;  // 0: the engine's normal rate
};

// The value of a variable, null when it is not set.
using Lookup = std::function<const char*(const char* name)>;

SpeechSettings settingsFrom(const Lookup& lookup);
SpeechSettings settingsFromEnvironment();

}  // namespace vk::speechlib
