#include <gtest/gtest.h>

#include <fstream>

#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "speech/SpeakInput.h"
#include "status/Status.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

using toolkit::ScriptedToolkit;

class SpeakInputTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::CreateMainWindow(tk, templateBox); }
    void TearDown() override { library.release(); }
    void speak(const std::string& input) {
        tk.setText(ids::kInputField, input);
        speech::SpeakInput(tk, library, textToSpeak);
    }
    std::vector<FakeSpeechCall> calls() { return log.calls(); }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    bool stopEnabled() { return tk.isEnabled(ids::kStopButton); }

    ScopedFakeSpeechLog log;
    testing::ScopedEnv playEnv{"VOKARION_FAKE_PLAY_RESULT", std::nullopt};
    testing::ScopedEnv user{"USERNAME", "Benutzer"};
    testing::ScopedClock clock{testing::fixedTime(9, 5, 0)};
    ScriptedToolkit tk;
    templates::TemplateState templateBox;
    speech::SpeechLibrary library;
    std::string textToSpeak;
};

TEST_F(SpeakInputTest, SpeaksTheExpandedOrTheTypedText) {
    ASSERT_TRUE(library.open(FAKE_SPEECH_FULL));
    const struct {
        std::string input, spoken;
    } cases[] = {
        {"%PROGRAMM%", "Vokarion"},
        {"Es ist %UHRZEIT% am %DATUM%.", "Es ist 09:05 am 07.03.2009."},
        {"Hallo %NAME% %datum%", "Hallo %NAME% %datum%"},  // nothing to expand: as typed
        {" ", " "},
        {"Zeile 1\r\nZeile 2\r\n\r\n%USER%", "Zeile 1\r\nZeile 2\r\n\r\nBenutzer"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
        // A book, then a short text and one with a keyword in the book's memory.
        {std::string(3'000'000, 'x'), std::string(3'000'000, 'x')},
        {"kurz", "kurz"},
        {std::string(2'000'000, 'y'), std::string(2'000'000, 'y')},
        {"%PROGRAMM%", "Vokarion"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.substr(0, 40));
        std::ofstream(log.path(), std::ios::trunc);
        speak(c.input);
        auto made = calls();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].name, "PlaySpeech");
        EXPECT_EQ(made[0].text, c.spoken);
        EXPECT_EQ(made[0].length, static_cast<long long>(c.spoken.size()));
        EXPECT_EQ(textToSpeak, c.spoken);
        // The report of the whole text, as far as the status line shows it.
        EXPECT_EQ(message(), status::ShownStatusText("[09:05:00] Sprachausgabe ausgef\xFC"
                                                     "hrt: ",
                                                     c.spoken));
        // Heard from the library: a screen reader is not to read it out as well.
        EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).announced.at(1), toolkit::Announce::No);
        EXPECT_EQ(tk.text(ids::kInputField), c.input) << "the input field keeps its keywords";
        EXPECT_TRUE(stopEnabled());
    }
}

TEST_F(SpeakInputTest, EmptyInputWarnsAndKeepsEverything) {
    ASSERT_TRUE(library.open(FAKE_SPEECH_FULL));
    speak("");
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(message(), "Im Eingabefeld befinden sich keine Inhalte zum Lesen");
    EXPECT_FALSE(stopEnabled());

    speak("Eins");
    speak("");
    EXPECT_EQ(textToSpeak, "Eins");
    EXPECT_TRUE(stopEnabled());
}

TEST_F(SpeakInputTest, EachAcceptedCallReportsWithItsOwnStamp) {
    ASSERT_TRUE(library.open(FAKE_SPEECH_FULL));
    speak("Eins");
    EXPECT_EQ(message(),
              "[09:05:00] Sprachausgabe ausgef\xFC"
              "hrt: Eins");
    clock.set(testing::fixedTime(9, 5, 1));
    speak("Eins");
    EXPECT_EQ(message(),
              "[09:05:01] Sprachausgabe ausgef\xFC"
              "hrt: Eins");
    EXPECT_EQ(calls().size(), 2u);
}

TEST_F(SpeakInputTest, RefusedOrUnresolvedPlaySpeechDoesNothingMore) {
    ::setenv("VOKARION_FAKE_PLAY_RESULT", "1", 1);
    ASSERT_TRUE(library.open(FAKE_SPEECH_FULL));
    speak("Hallo");
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_FALSE(stopEnabled());
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
    library.release();

    ASSERT_TRUE(library.open(FAKE_SPEECH_NO_PLAY));
    speak("Hallo");
    EXPECT_FALSE(stopEnabled());
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
}

TEST_F(SpeakInputTest, StopCallsStopSpeechAndNothingElse) {
    ASSERT_TRUE(library.open(FAKE_SPEECH_FULL));
    tk.calls.clear();
    speech::StopCommand(library);
    auto made = calls();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "StopSpeech");
    EXPECT_TRUE(tk.calls.empty());
    EXPECT_FALSE(stopEnabled());

    speak("Hallo");
    speech::StopCommand(library);
    EXPECT_TRUE(stopEnabled()) << "nothing disables the stop button again";
    EXPECT_EQ(textToSpeak, "Hallo");
}

}  // namespace
}  // namespace vk
