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
    if (p != end || p == text) return 0;
    if (ec == std::errc::result_out_of_range)
        return *text == '-' ? SpeechSettings::kSlowestRate : SpeechSettings::kFastestRate;
    if (ec != std::errc{}) return 0;
    return static_cast<int>(
        std::clamp<long long>(value, SpeechSettings::kSlowestRate, SpeechSettings::kFastestRate));
}

}  // namespace

SpeechSettings settingsFrom(const Lookup& lookup) {
    SpeechSettings settings;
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
