// The voice settings: read from and written to the settings file, handed to a
// library for each feature it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "speech/VoiceSettings.h"
#include "tests/speech/VoiceFake.h"
#include "tests/support/Fixtures.h"

namespace vk::speech {
namespace {

namespace fs = std::filesystem;

class VoiceSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = vk::testing::MakeTempFolder("vokarion-voice");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override {
        library.release();
        fs::remove_all(folder);
    }
    fs::path file() const { return folder / "vokarion.conf"; }
    void writeFile(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

    fs::path folder;
    SpeechLibrary library;
};

TEST_F(VoiceSettingsTest, SavedChoiceComesBackAndUnsetValuesLeaveNoKey) {
    const VoiceChoice choices[] = {
        {"de-at", 230, 40, 150},
        {std::nullopt, 120, std::nullopt, std::nullopt},
        {},
    };
    for (const VoiceChoice& choice : choices) {
        {
            settings::Settings s(file());
            EXPECT_TRUE(SaveVoiceChoice(s, choice));
        }
        settings::Settings s(file());
        EXPECT_EQ(LoadVoiceChoice(s), choice);
        EXPECT_EQ(s.value(kVoiceKey).has_value(), choice.voice.has_value());
        EXPECT_EQ(s.value(kPitchKey).has_value(), choice.pitch.has_value());
    }
}

TEST_F(VoiceSettingsTest, LoadKeepsNumbersWithinRangeAndPassesOverWhatIsNone) {
    writeFile("[Stimme]\nName=\nTempo=9999\nTonhoehe=-5\nLautstaerke=laut\n");
    settings::Settings s(file());
    const VoiceChoice choice = LoadVoiceChoice(s);
    EXPECT_EQ(choice.voice, std::nullopt);
    EXPECT_EQ(choice.rate, kFastestRate);
    EXPECT_EQ(choice.pitch, kLowestPitch);
    EXPECT_EQ(choice.volume, std::nullopt);
}

TEST_F(VoiceSettingsTest, ApplyHandsEachFeatureToALibraryThatHasIt) {
    const struct {
        const char* library;
        VoiceChoice applied;
        VoiceChoice afterwards;
    } cases[] = {
        {VOICE_FAKE_FULL, {"de-ch", 300, 20, 180}, {"de-ch", 300, 20, 180}},
        // Only what is set changes; a voice no longer offered is passed over.
        {VOICE_FAKE_FULL, {"en-us", 90, std::nullopt, std::nullopt}, {"de", 90, 50, 100}},
        {VOICE_FAKE_NO_VOICES, {"de-ch", 300, 20, 180}, {std::nullopt, 300, 20, 180}},
        {VOICE_FAKE_NO_PARAMETERS, {"de-ch", 300, 20, 180}, {"de-ch", {}, {}, {}}},
        {FAKE_SPEECH_DIR_FOUR "/libSpeech.so", {"de-ch", 300, 20, 180}, {}},
    };
    for (const auto& c : cases) {
        testing::VoiceFake fake(library, c.library);
        ASSERT_TRUE(library.isOpen()) << c.library;
        ApplyVoiceChoice(library, c.applied);
        EXPECT_EQ(CurrentVoiceChoice(library), c.afterwards) << c.library;
        library.release();
    }
}

TEST_F(VoiceSettingsTest, StartUpAppliesOnlyWhatTheFileHolds) {
    writeFile("[Stimme]\nTempo=260\n");
    settings::Settings s(file());
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    ASSERT_TRUE(fake.loaded());
    ApplySavedVoiceChoice(library, s);
    EXPECT_EQ(CurrentVoiceChoice(library), (VoiceChoice{"de", 260, 50, 100}));
}

}  // namespace
}  // namespace vk::speech
