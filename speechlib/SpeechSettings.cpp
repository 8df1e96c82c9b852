/*
 * Reads the starting voice, rate and WAV file through a lookup of variables, and keeps later
 * changes of rate, pitch and volume within their ranges. Everything works on the caller's values;
 * no state or lock is held here.
 */
#include "speechlib/SpeechSettings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vk::speechlib {

namespace {

// A whole number, of any size, kept within the engine's rates; anything else
// leaves the normal rate.
int rateFrom(const char* text) {
    const char* end = text + std::strlen(text);
    long long value = 0;
    const auto [p, ec] = std::from_chars(text, end, value);
    // The number must fill the whole text: "180x" and "+180" both give 0.
    if (p != end || p == text) return 0;
    // Too many digits still move p to the end but leave value at 0, so the sign picks the bound.
    if (ec == std::errc::result_out_of_range)
        return *text == '-' ? SpeechSettings::kSlowestRate : SpeechSettings::kFastestRate;
    if (ec != std::errc{}) return 0;
    return static_cast<int>(
        std::clamp<long long>(value, SpeechSettings::kSlowestRate, SpeechSettings::kFastestRate));
}

}  // namespace

void setParameter(VoiceChoice& choice, Parameter parameter, long long value) {
    switch (parameter) {
        case Parameter::Rate:
            // Clamped before narrowing: 4294967396 gives 450, where a cast first would make it
            // 100. A 0 becomes 80, not the normal rate.
            choice.rate = static_cast<int>(
                std::clamp<long long>(value, VoiceChoice::kSlowestRate, VoiceChoice::kFastestRate));
            break;
        case Parameter::Pitch:
            choice.pitch = static_cast<int>(std::clamp<long long>(value, 0, VoiceChoice::kHighestPitch));
            break;
        case Parameter::Volume:
            choice.volume =
                static_cast<int>(std::clamp<long long>(value, 0, VoiceChoice::kLoudestVolume));
            break;
    }
}

int parameterOf(const VoiceChoice& choice, Parameter parameter) {
    switch (parameter) {
        case Parameter::Rate: return choice.rate > 0 ? choice.rate : VoiceChoice::kNormalRate;
        case Parameter::Pitch: return choice.pitch;
        case Parameter::Volume: return choice.volume;
    }
    return 0;
}

SpeechSettings settingsFrom(const Lookup& lookup) {
    SpeechSettings settings;
    // A variable set but empty counts as unset. Each value is copied or parsed before the next
    // lookup, which may reuse getenv's storage.
    if (const char* wav = lookup("VOKARION_SPEECH_WAV"); wav && *wav) settings.wavFile = wav;
    if (const char* voice = lookup("VOKARION_SPEECH_VOICE"); voice && *voice)
        settings.voice = voice;
    if (const char* rate = lookup("VOKARION_SPEECH_RATE"); rate && *rate)
        settings.rate = rateFrom(rate);
    return settings;
}

SpeechSettings settingsFromEnvironment() {
    return settingsFrom([](const char* name) { return std::getenv(name); });
}

}  // namespace vk::speechlib
