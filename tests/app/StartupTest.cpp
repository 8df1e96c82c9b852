// The whole program on the scripted toolkit, with the logging test speech library.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"

namespace vk {
namespace {

using toolkit::ScriptedToolkit;

// What each start-up box says to try.
const char kReinstall[] =
    "Was Sie versuchen k\xF6nnen: Vokarion neu installieren; die Speech-Bibliothek "
    "libSpeech.so geh\xF6rt zum Programm.";
// For a library that loaded but whose InitSpeech failed; the text above is for one that could not
// be loaded at all.
const char kSoundAndVoices[] =
    "Was Sie versuchen k\xF6nnen: den Soundserver starten (PipeWire oder PulseAudio, "
    "z. B. mit \"systemctl --user start pipewire-pulse\" oder \"pulseaudio --start\"), "
    "die deutschen Sprachdaten installieren (Debian-Paket espeak-ng-data) und "
    "Vokarion dann erneut starten.";

// Each test runs the program from start to end with one call of RunVokarion. Events and
// environment therefore have to be set up before it, and what happened is read afterwards from the
// toolkit's records and from the log file the test library writes.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Process id and test name together give each test a directory of its own, even when
        // several run at once.
        dir = std::filesystem::temp_directory_path() /
              ("vokarion-startup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        // Only the path: calls are logged there once a test puts it into VOKARION_FAKE_SPEECH_LOG.
        log = dir / "speech.log";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::vector<FakeSpeechCall> speechCalls() { return readFakeSpeechLog(log); }
    std::vector<std::string> speechNames() { return callNames(speechCalls()); }
    // Nanosecond stamp of the toolkit call, for ordering against the library's log.
    long long stampOf(const std::string& call) {
        // callTimes runs parallel to calls, so one index serves both. A missing call fails the
        // test and gives 0 instead of an index out of range; ASSERT cannot be used in a function
        // that returns a value.
        std::size_t at = tk.callIndex(call);
        EXPECT_NE(at, std::string::npos) << call;
        return at == std::string::npos ? 0 : tk.callTimes[at];
    }

    std::filesystem::path dir, log;
    ScriptedToolkit tk;
    // The tests change these variables with plain setenv; the four scoped members keep values from
    // outside, or from an earlier test, from reaching this one.
    testing::ScopedEnv logEnv{"VOKARION_FAKE_SPEECH_LOG", std::nullopt};
    testing::ScopedEnv initEnv{"VOKARION_FAKE_INIT_RESULT", std::nullopt};
    testing::ScopedEnv playEnv{"VOKARION_FAKE_PLAY_RESULT", std::nullopt};
    testing::ScopedEnv errorEnv{"VOKARION_FAKE_SPEECH_ERROR", std::nullopt};
    // 23 May 2009, 19:06: the moment the boxes are expected to show.
    testing::ScopedClock clock{testing::fixedTime(19, 6, 0, 23, 5, 2009)};
};

TEST_F(StartupTest, RunsItsStepsInOrderAndShutsDown) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    // The close has to wait in the script already, since RunVokarion returns only after its event
    // loop has ended.
    tk.queueClose();
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);

    EXPECT_EQ(speechNames(),
              (std::vector<std::string>{"InitSpeech", "PlaySpeech", "DeInitSpeech"}));
    auto calls = speechCalls();
    EXPECT_EQ(calls[1].text, "Willkommen in Vokarion 1.6.");
    // The 27 characters of the sentence, full stop included, without a terminating null.
    EXPECT_EQ(calls[1].length, 27);

    // Toolkit, images 5-8, context menu, main window, hook; then speech; loop; release.
    const std::vector<std::string> order = {
        "init",           "addImage 5",         "addImage 6",   "addIconImage 7",
        "addIconImage 8", "createPopupMenu 11", "openWindow 0", "setContextMenuHandler 1"};
    // A missing call has the index npos, the largest value, and so fails as the left side of the
    // next pair. The last entry is never a left side, but stampOf below demands it.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(tk.callIndex(order[i - 1]), tk.callIndex(order[i])) << order[i];
    // Toolkit and library keep separate records, so their order is compared by time: the hook is
    // in place before InitSpeech, the welcome is spoken before the first event, and DeInitSpeech
    // comes before the toolkit is released.
    EXPECT_LT(stampOf("setContextMenuHandler 1"), calls[0].ns);
    EXPECT_LT(calls[1].ns, stampOf("event"));
    EXPECT_LT(calls[2].ns, stampOf("release"));
    EXPECT_EQ(tk.eventsTaken, 2);  // the menu bar's size event (the first layout), the close
    EXPECT_TRUE(tk.boxes.empty());

    // The welcome text is spoken, never shown.
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).texts.at(1), "Willkommen in Vokarion 1.6");
    EXPECT_FALSE(tk.isEnabled(ids::kStopButton));
}

TEST_F(StartupTest, QuitEndsLikeACloseRequest) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    tk.queueMenu(ids::kCmdQuit);
    tk.queueControl(ids::kSpeakButton);  // never reached
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);
    // The one PlaySpeech is the welcome; the speak button's event is still in the script.
    EXPECT_EQ(speechNames(),
              (std::vector<std::string>{"InitSpeech", "PlaySpeech", "DeInitSpeech"}));
    EXPECT_EQ(tk.script.size(), 1u);
}

TEST_F(StartupTest, MissingLibraryShowsBothBoxesAndEnds) {
    // Each box carries the moment it is shown.
    tk.onMessageBox = [this](const ScriptedToolkit::Box&) {
        // Moves the clock on one minute while the first box is up. The second must then say 19:07;
        // a time read once at start-up would give 19:06 in both.
        clock.set(testing::fixedTime(19, 7, 0, 23, 5, 2009));
    };
    ::testing::internal::CaptureStderr();
    // The test's directory is new and has no "nowhere" in it, so loading is sure to fail. The exit
    // status is 0 all the same.
    EXPECT_EQ(app::RunVokarion(tk, (dir / "nowhere" / "libSpeech.so").string()), 0);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Standard error names the file and the loader's reason, and why InitSpeech failed.
    EXPECT_NE(said.find("vokarion: die Speech-Bibliothek " + (dir / "nowhere").string() +
                        "/libSpeech.so konnte nicht ge\xC3\xB6"
                        "ffnet werden: "),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("No such file"), std::string::npos) << said;
    EXPECT_NE(said.find("InitSpeech fehlt"), std::string::npos) << said;
    // Fatal, because the checks below index both boxes.
    ASSERT_EQ(tk.boxes.size(), 2u);
    EXPECT_EQ(tk.boxes[0].caption, "Vokarion");
    // The fixed sentence and the moment, then where it was looked for and why,
    // then what to try.
    EXPECT_TRUE(
        tk.boxes[0].text.starts_with("Die Speech-Bibliothek konnte nicht ge\xF6"
                                     "ffnet werden.\r\r23.05.2009 19:06\r\rGrund: "))
        << tk.boxes[0].text;
    // The loader's own words stand between the moment and the advice, so this box is checked in
    // pieces; the second has only the program's words and is compared whole.
    EXPECT_NE(tk.boxes[0].text.find((dir / "nowhere").string()), std::string::npos);
    EXPECT_NE(tk.boxes[0].text.find("No such file"), std::string::npos);
    EXPECT_TRUE(tk.boxes[0].text.ends_with(kReinstall)) << tk.boxes[0].text;
    EXPECT_EQ(tk.boxes[0].icon, toolkit::MessageIcon::Error);
    EXPECT_EQ(tk.boxes[1].caption, "Vokarion");
    EXPECT_EQ(tk.boxes[1].text,
              std::string("Die Initialisierung der Speech-Bibliothek schlug fehl\r\r"
                          "23.05.2009 19:07\r\rGrund: InitSpeech fehlt, da die "
                          "Speech-Bibliothek nicht geladen ist\r\r") +
                  kReinstall);
    EXPECT_EQ(tk.boxes[1].icon, toolkit::MessageIcon::Error);
    // The second box comes with the main window already built; no event loop.
    std::vector<std::size_t> boxCalls;
    // Both boxes have the same caption and so the same call text; callIndex could not tell them
    // apart, so the positions are collected here.
    for (std::size_t i = 0; i < tk.calls.size(); ++i)
        if (tk.calls[i] == "messageBox Vokarion") boxCalls.push_back(i);
    ASSERT_EQ(boxCalls.size(), 2u);
    // A library that does not load does not stop the start by itself: menu and window are still
    // built, and it is the failed initialization that ends the program.
    EXPECT_LT(boxCalls[0], tk.callIndex("createPopupMenu 11"));
    EXPECT_GT(boxCalls[1], tk.callIndex("setContextMenuHandler 1"));
    EXPECT_EQ(tk.eventsTaken, 0);
    // The toolkit is released on this way out too, although the loop never ran.
    EXPECT_TRUE(tk.released);
}

TEST_F(StartupTest, FailedInitShowsOneBoxAndSkipsDeInit) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    ::setenv("VOKARION_FAKE_INIT_RESULT", "0", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);
    // The number in brackets is what InitSpeech returned; 0 is its failure.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vokarion: InitSpeech der Speech-Bibliothek meldete einen Fehler (0)\n");
    ASSERT_EQ(tk.boxes.size(), 1u);
    EXPECT_EQ(tk.boxes[0].text,
              std::string("Die Initialisierung der Speech-Bibliothek schlug fehl\r\r"
                          "23.05.2009 19:06\r\rGrund: InitSpeech der Speech-Bibliothek "
                          "meldete einen Fehler (0)\r\r") +
                  kSoundAndVoices);
    // Neither the welcome nor DeInitSpeech follows: DeInitSpeech belongs to an InitSpeech that
    // succeeded.
    EXPECT_EQ(speechNames(), (std::vector<std::string>{"InitSpeech"}));
    // No close was queued, since the loop is not entered.
    EXPECT_EQ(tk.eventsTaken, 0);
}

// The box gives the library's own reason where it has one to give; a library
// of the four entry points alone leaves it to the program's.
TEST_F(StartupTest, AFailedInitToldInTheLibrarysOwnWords) {
    ::setenv("VOKARION_FAKE_INIT_RESULT", "0", 1);
    ::setenv("VOKARION_FAKE_SPEECH_ERROR",
             "Keine Tonausgabe: weder ein Soundserver noch ein Audioger\xE4t antwortet.", 1);
    // Both rows run with the same error text in the environment, but the second library cannot
    // hand it over, so the program's own sentence has to appear.
    const struct {
        const char* library;
        std::string reason;
    } cases[] = {
        {FAKE_SPEECH_FULL,
         "Keine Tonausgabe: weder ein Soundserver noch ein Audioger\xE4t antwortet."},
        {FAKE_SPEECH_DIR_ONLY_INIT_PLAY "/libSpeech.so",
         "InitSpeech der Speech-Bibliothek meldete einen Fehler (0)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // A fresh toolkit for each row, so that the boxes of one run are not counted in the next.
        ScriptedToolkit toolkit;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(app::RunVokarion(toolkit, c.library), 0);
        ::testing::internal::GetCapturedStderr();
        ASSERT_EQ(toolkit.boxes.size(), 1u);
        EXPECT_EQ(toolkit.boxes[0].text,
                  "Die Initialisierung der Speech-Bibliothek schlug fehl\r\r23.05.2009 19:06"
                  "\r\rGrund: " +
                      c.reason + "\r\r" + kSoundAndVoices);
    }
}

TEST_F(StartupTest, UnresolvedInitCountsAsFailed) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    ::testing::internal::CaptureStderr();
    // This library opens but has no InitSpeech, so the box about opening stays away and only the
    // one about the initialization is shown.
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_NO_INIT), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vokarion: der Speech-Bibliothek fehlt der Einsprungpunkt InitSpeech\n");
    ASSERT_EQ(tk.boxes.size(), 1u);
    EXPECT_TRUE(speechNames().empty());
    EXPECT_EQ(tk.eventsTaken, 0);
}

TEST_F(StartupTest, WithoutTheToolkitNothingElseHappens) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    tk.failInit = true;
    ::testing::internal::CaptureStderr();
    // The one case here with exit status 1: without a user interface there is no box to tell the
    // user, so the reason goes to standard error alone.
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 1);
    // UTF-8 on standard error, not the program's Windows-1252.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "vokarion: die Oberfl\xC3\xA4"
              "che konnte nicht gestartet werden\n");
    // Nothing is built after the failed init, and release is not called either.
    EXPECT_EQ(tk.calls, (std::vector<std::string>{"init"}));
    EXPECT_TRUE(speechNames().empty());
}

TEST_F(StartupTest, WelcomeResultIsIgnored) {
    ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    ::setenv("VOKARION_FAKE_PLAY_RESULT", "5", 1);
    tk.queueClose();
    // Only the result of InitSpeech decides whether the program goes on; after a 5 from PlaySpeech
    // the loop still runs and DeInitSpeech still follows.
    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);
    EXPECT_EQ(speechNames(),
              (std::vector<std::string>{"InitSpeech", "PlaySpeech", "DeInitSpeech"}));
    EXPECT_TRUE(tk.boxes.empty());
}

}  // namespace
}  // namespace vk
