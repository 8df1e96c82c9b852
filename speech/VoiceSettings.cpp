/*
 * Carries the user's voice choice between the settings file and the speech library. Loading clamps
 * the numbers and leaves out what is missing, and applying passes on just the values that are set,
 * so an unset one changes nothing in the library. Reading the current choice goes the other way,
 * from the library into the same struct.
 */
#include "speech/VoiceSettings.h"

#include <algorithm>
#include <vector>

namespace vk::speech {

namespace {

std::optional<int> within(std::optional<int> value, int lowest, int highest) {
    // Unset stays unset rather than turning into a limit; a rate of 500 becomes 450, one of 20
    // becomes 80.
    if (!value) return std::nullopt;
    return std::clamp(*value, lowest, highest);
}

// An unset value has to remove its key: an old number left in the file would come back at the next
// load.
void store(settings::Settings& settings, const char* key, const std::optional<int>& value) {
    if (value)
        settings.setIntValue(key, *value);
    else
        settings.remove(key);
}

}  // namespace

VoiceChoice LoadVoiceChoice(const settings::Settings& settings) {
    VoiceChoice choice;
    if (std::optional<std::string> voice = settings.value(kVoiceKey); voice && !voice->empty())
        choice.voice = std::move(voice);
    choice.rate = within(settings.intValue(kRateKey), kSlowestRate, kFastestRate);
    choice.pitch = within(settings.intValue(kPitchKey), kLowestPitch, kHighestPitch);
    choice.volume = within(settings.intValue(kVolumeKey), kQuietestVolume, kLoudestVolume);
    return choice;
}

bool SaveVoiceChoice(settings::Settings& settings, const VoiceChoice& choice) {
    if (choice.voice)
        settings.setValue(kVoiceKey, *choice.voice);
    else
        settings.remove(kVoiceKey);
    store(settings, kRateKey, choice.rate);
    store(settings, kPitchKey, choice.pitch);
    store(settings, kVolumeKey, choice.volume);
    return settings.sync();
}

void ApplyVoiceChoice(SpeechLibrary& library, const VoiceChoice& choice) {
    if (choice.voice && library.hasVoices()) {
        const std::vector<std::string> offered = library.voices();
        if (std::find(offered.begin(), offered.end(), *choice.voice) != offered.end())
            library.SetSpeechVoice(*choice.voice);
    }
    if (!library.hasParameters()) return;
    // The results are not looked at, so a value the library refuses does not hold back the others.
    if (choice.rate) library.SetSpeechParameter(SPEECH_RATE, *choice.rate);
    if (choice.pitch) library.SetSpeechParameter(SPEECH_PITCH, *choice.pitch);
    if (choice.volume) library.SetSpeechParameter(SPEECH_VOLUME, *choice.volume);
}

VoiceChoice CurrentVoiceChoice(SpeechLibrary& library) {
    VoiceChoice choice;
    if (library.hasVoices())
        if (std::string voice = library.voice(); !voice.empty()) choice.voice = std::move(voice);
    const auto parameter = [&](std::int32_t which) -> std::optional<int> {
        std::int32_t value = 0;
        // False also stands for a library without parameters, so hasParameters() need not be asked
        // here. The number is taken as it comes, not clamped.
        if (!library.GetSpeechParameter(which, value)) return std::nullopt;
        return value;
    };
    choice.rate = parameter(SPEECH_RATE);
    choice.pitch = parameter(SPEECH_PITCH);
    choice.volume = parameter(SPEECH_VOLUME);
    return choice;
}

void ApplySavedVoiceChoice(SpeechLibrary& library, const settings::Settings& settings) {
    ApplyVoiceChoice(library, LoadVoiceChoice(settings));
}

}  // namespace vk::speech
