#pragma once
// The library's few choices, read from the environment at InitSpeech:
//   VOKARION_SPEECH_WAV    file that receives the audio instead of the sound server
//   VOKARION_SPEECH_VOICE  espeak-ng voice name (default "de")
//   VOKARION_SPEECH_RATE   words per minute (default: the engine's normal rate)
#include <filesystem>
#include <string>

namespace vk::speechlib {

struct SpeechSettings {
    std::filesystem::path wavFile;  // empty: the sound server
    std::string voice = "de";
    int rate = 0;  // 0: the engine's normal rate
};

SpeechSettings settingsFromEnvironment();

}  // namespace vk::speechlib
