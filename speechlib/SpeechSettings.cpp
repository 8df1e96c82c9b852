#include "speechlib/SpeechSettings.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace vk::speechlib {

SpeechSettings settingsFromEnvironment() {
    SpeechSettings settings;
    if (const char* wav = std::getenv("VOKARION_SPEECH_WAV"); wav && *wav) settings.wavFile = wav;
    if (const char* voice = std::getenv("VOKARION_SPEECH_VOICE"); voice && *voice)
        settings.voice = voice;
    if (const char* rate = std::getenv("VOKARION_SPEECH_RATE"); rate && *rate) {
        // Anything but a positive number leaves the normal rate.
        int value = 0;
        const char* end = rate + std::strlen(rate);
        if (auto [p, ec] = std::from_chars(rate, end, value);
            ec == std::errc{} && p == end && value > 0)
            settings.rate = value;
    }
    return settings;
}

}  // namespace vk::speechlib
