#pragma once
// The library's few choices, read from the environment at InitSpeech:
//   VOKARION_SPEECH_WAV    file that receives the audio instead of the sound server
//   VOKARION_SPEECH_VOICE  espeak-ng voice name (default "de")
//   VOKARION_SPEECH_RATE   words per minute, kept within the engine's range
//                          (default: the engine's normal rate)
// They are the defaults at InitSpeech; the entry points change the voice and
// its parameters after that.
#include <filesystem>
#include <functional>
#include <string>

namespace vk::speechlib {

// The voice and its parameters, each within its range.
struct VoiceChoice {
    // The rates espeak-ng speaks at; beyond them it writes no sound at all.
    static constexpr int kSlowestRate = 80;
    static constexpr int kFastestRate = 450;
    static constexpr int kNormalRate = 175;  // espeak-ng's own
    static constexpr int kHighestPitch = 100;
    static constexpr int kNormalPitch = 50;
    static constexpr int kLoudestVolume = 200;
    static constexpr int kNormalVolume = 100;  // percent

    std::string voice = "de";
    int rate = 0;  // 0: the engine's normal rate
    int pitch = kNormalPitch;
    int volume = kNormalVolume;
};

enum class Parameter { Rate, Pitch, Volume };
// Sets a parameter, kept within its range.
void setParameter(VoiceChoice& choice, Parameter parameter, long long value);
// A parameter's value; the rate as spoken (the normal one for 0).
int parameterOf(const VoiceChoice& choice, Parameter parameter);

struct SpeechSettings : VoiceChoice {
    std::filesystem::path wavFile;  // empty: the sound server
};

// The value of a variable, null when it is not set.
using Lookup = std::function<const char*(const char* name)>;

SpeechSettings settingsFrom(const Lookup& lookup);
SpeechSettings settingsFromEnvironment();

}  // namespace vk::speechlib
