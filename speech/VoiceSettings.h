#pragma once
// The user's voice, speed, pitch and volume: kept in the settings file, group
// "Stimme", and handed to the speech library where it has the feature. What
// the file does not hold stays as the library has it (its own defaults, or
// what its environment variables chose).
#include <optional>
#include <string>

#include "platform/settings/Settings.h"
#include "speech/SpeechLibrary.h"

namespace vk::speech {

// The ranges the dialog offers: the rates espeak-ng speaks at (our library
// keeps a rate within them), and the header's pitch and volume.
inline constexpr int kSlowestRate = 80;
inline constexpr int kFastestRate = 450;
inline constexpr int kLowestPitch = 0;
inline constexpr int kHighestPitch = 100;
inline constexpr int kQuietestVolume = 0;
inline constexpr int kLoudestVolume = 200;

// The keys in the settings file.
inline constexpr const char* kVoiceKey = "Stimme/Name";
inline constexpr const char* kRateKey = "Stimme/Tempo";
inline constexpr const char* kPitchKey = "Stimme/Tonhoehe";
inline constexpr const char* kVolumeKey = "Stimme/Lautstaerke";

// Each value unset: the library's own stays.
struct VoiceChoice {
    std::optional<std::string> voice;  // a name of the library's voices() (ASCII)
    std::optional<int> rate;           // words per minute
    std::optional<int> pitch;          // 0 to 100
    std::optional<int> volume;         // 0 to 200
    bool operator==(const VoiceChoice&) const = default;
};

// What the file holds; a number is kept within its range, one that is no
// number and an empty name count as unset.
VoiceChoice LoadVoiceChoice(const settings::Settings& settings);
// Writes the values that are set and removes the others; true when the file
// was written.
bool SaveVoiceChoice(settings::Settings& settings, const VoiceChoice& choice);

// Hands the set values to the library, each where it has the feature: a voice
// only when it still offers it (one no longer installed is passed over).
void ApplyVoiceChoice(SpeechLibrary& library, const VoiceChoice& choice);
// What the library uses now, for each feature it has.
VoiceChoice CurrentVoiceChoice(SpeechLibrary& library);

// Start-up: the file's choice, applied.
void ApplySavedVoiceChoice(SpeechLibrary& library, const settings::Settings& settings);

}  // namespace vk::speech
