#include <gtest/gtest.h>

#include <map>
#include <string>

#include "speechlib/SpeechSettings.h"

namespace vk::speechlib {
namespace {

int rateFor(const char* value) {
    return settingsFrom([&](const char* name) {
               return std::string(name) == "VOKARION_SPEECH_RATE" ? value : nullptr;
           })
        .rate;
}

// A rate beyond the engine's range would make it write no sound at all (or
// wrap); every number is kept within it, anything else leaves the normal rate.
TEST(SpeechSettings, RateStaysWithinTheEnginesRange) {
    const std::map<std::string, int> cases = {
        {"200", 200},
        {"80", 80},
        {"450", 450},
        {"79", SpeechSettings::kSlowestRate},
        {"1", SpeechSettings::kSlowestRate},
        {"0", SpeechSettings::kSlowestRate},
        {"-5", SpeechSettings::kSlowestRate},
        {"451", SpeechSettings::kFastestRate},
        {"99999", SpeechSettings::kFastestRate},
        {"2147483647", SpeechSettings::kFastestRate},
        {"2147483648", SpeechSettings::kFastestRate},
        {"99999999999999999999999", SpeechSettings::kFastestRate},
        {"-99999999999999999999999", SpeechSettings::kSlowestRate},
        {"", 0},
        {"schnell", 0},
        {"200x", 0},
        {" 200", 0},
    };
    for (const auto& [value, rate] : cases) EXPECT_EQ(rateFor(value.c_str()), rate) << value;
    EXPECT_EQ(rateFor(nullptr), 0);
}

// What the entry points set is kept within each parameter's range.
TEST(SpeechSettings, ParametersStayWithinTheirRanges) {
    const struct {
        Parameter parameter;
        long long set;
        int kept;
    } cases[] = {
        {Parameter::Rate, 200, 200},      {Parameter::Rate, 79, 80},
        {Parameter::Rate, 451, 450},      {Parameter::Rate, -1LL << 40, 80},
        {Parameter::Pitch, 0, 0},         {Parameter::Pitch, 100, 100},
        {Parameter::Pitch, 101, 100},     {Parameter::Pitch, -1, 0},
        {Parameter::Volume, 200, 200},    {Parameter::Volume, 1LL << 40, 200},
        {Parameter::Volume, -1, 0},       {Parameter::Volume, 30, 30},
    };
    for (const auto& c : cases) {
        VoiceChoice choice;
        setParameter(choice, c.parameter, c.set);
        EXPECT_EQ(parameterOf(choice, c.parameter), c.kept) << c.set;
    }
    // The engine's normal rate where none is set.
    const VoiceChoice plain;
    EXPECT_EQ(parameterOf(plain, Parameter::Rate), VoiceChoice::kNormalRate);
    EXPECT_EQ(parameterOf(plain, Parameter::Pitch), VoiceChoice::kNormalPitch);
    EXPECT_EQ(parameterOf(plain, Parameter::Volume), VoiceChoice::kNormalVolume);
}

}  // namespace
}  // namespace vk::speechlib
