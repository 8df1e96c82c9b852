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

}  // namespace
}  // namespace vk::speechlib
