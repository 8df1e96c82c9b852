// Reading controls on the scripted toolkit with the fake library's optional
// entry points: where the spoken text stands in the field, the marks, the
// place kept on stop, pause and resume, speech from the cursor, audio files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ids/Ids.h"
#include "platform/text/Win1252.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "speech/AudioExport.h"
#include "speech/KeywordExpansion.h"
#include "speech/SpeakInput.h"
#include "tests/fakespeech/FakeSpeechEvents.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::ScriptedToolkit;
using toolkit::TextSpan;

const std::string kReading = std::string(FAKE_SPEECH_DIR_READING) + "/libSpeech.so";
const std::string kFour = std::string(FAKE_SPEECH_DIR_FOUR) + "/libSpeech.so";

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReadingTest : public ::testing::Test {
  protected:
    void SetUp() override { ui::CreateMainWindow(tk, templateBox); }
    void TearDown() override { library.release(); }

    void open(const std::string& path) {
        ASSERT_TRUE(library.open(path));
        ASSERT_NE(library.InitSpeech(), 0);
        speech::ForwardSpeechEvents(tk, library);
    }
    void speak(const std::string& input) {
        tk.setText(ids::kInputField, input);
        speech::SpeakInput(tk, library, textToSpeak, &reading);
    }
    // The library's thread tells an event; the program takes it from the queue.
    void hear(int kind, int text, int offset, int length) {
        const toolkit::Event event = HearFakeSpeechEvent(tk, kReading, kind, text, offset, length);
        ASSERT_EQ(event.kind, toolkit::EventKind::Posted);
        speech::TakeSpeechEvent(tk, reading, event);
    }
    const ScriptedToolkit::Control& field() { return tk.controls.at(ids::kInputField); }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    std::string pauseItem() { return tk.menuItem(ids::kMainWindow, ids::kCmdPauseResume)->text; }
    std::vector<FakeSpeechCall> calls() { return log.calls(); }

    ScopedFakeSpeechLog log;
    testing::ScopedEnv user{"USERNAME", "Benutzer"};
    testing::ScopedEnv pauseResult{"VOKARION_FAKE_PAUSE_RESULT", std::nullopt};
    testing::ScopedClock clock{testing::fixedTime(9, 5, 0)};
    ScriptedToolkit tk;
    templates::TemplateState templateBox;
    speech::SpeechLibrary library;
    speech::Reading reading;
    std::string textToSpeak;
};

TEST(SpokenTextTest, SpansOfTheSpokenTextAreFoundInTheInput) {
    testing::ScopedClock clock{testing::fixedTime(9, 5, 0)};
    testing::ScopedEnv user{"USERNAME", "Benutzer"};
    const std::string input = "Am %DATUM% um %UHRZEIT% Uhr, %USER%.";
    std::vector<speech::Replacement> replaced;
    const std::string spoken = speech::ExpandKeywordsTracked(input, replaced);
    ASSERT_EQ(spoken, "Am 07.03.2009 um 09:05 Uhr, Benutzer.");
    speech::SpokenText map;
    map.reset(0, replaced);
    const struct {
        std::size_t offset, length;
        TextSpan input;
    } cases[] = {
        {0, 2, {0, 2}},      // before any value
        {3, 10, {3, 7}},     // a value is its keyword
        {5, 2, {3, 7}},      // part of a value too
        {14, 2, {11, 2}},    // between values, moved by the first one's length
        {17, 5, {14, 9}},    // %UHRZEIT%
        {23, 4, {24, 4}},    // "Uhr,"
        {28, 8, {29, 6}},    // %USER%
        {36, 1, {35, 1}},    // the full stop after it
        {14, 13, {11, 17}},  // a span over a value takes its keyword in
        {3, 0, {3, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(spoken.substr(c.offset, c.length));
        EXPECT_EQ(map.toInput(c.offset, c.length), c.input);
    }
    // Spoken from a place in the input: the spans move with it.
    map.reset(100);
    EXPECT_EQ(map.toInput(4, 3), (TextSpan{104, 3}));

    // A value holding a keyword makes the rows go one by one: what differs is one span.
    testing::ScopedEnv keywordUser{"USERNAME", "%PROGRAMM%"};
    const std::string odd = "Hallo %USER% und Tsch\xFC\xDF";
    const std::string oddSpoken = speech::ExpandKeywordsTracked(odd, replaced);
    ASSERT_EQ(oddSpoken, "Hallo Vokarion und Tsch\xFC\xDF");
    map.reset(0, replaced);
    EXPECT_EQ(map.toInput(0, 5), (TextSpan{0, 5}));
    EXPECT_EQ(map.toInput(6, 8), (TextSpan{6, 6}));
    EXPECT_EQ(map.toInput(15, 3), (TextSpan{13, 3}));
}

TEST_F(ReadingTest, HeardWordsAreMarkedInTheFieldAndTheEndTakesTheMarksAway) {
    open(kReading);
    speak("Es ist %UHRZEIT%.\r\nNeue Zeile");
    ASSERT_EQ(textToSpeak, "Es ist 09:05.\r\nNeue Zeile");
    const int text = library.textsTaken();
    hear(SPEECH_EVENT_SENTENCE, text, 0, 13);
    hear(SPEECH_EVENT_WORD, text, 0, 2);
    EXPECT_EQ(field().markedWord, (TextSpan{0, 2}));
    EXPECT_EQ(field().markedSentence, (TextSpan{0, 17}));
    hear(SPEECH_EVENT_WORD, text, 7, 5);
    EXPECT_EQ(field().markedWord, (TextSpan{7, 9})) << "the keyword, not its value";
    hear(SPEECH_EVENT_SENTENCE, text, 15, 10);
    hear(SPEECH_EVENT_WORD, text, 20, 5);
    EXPECT_EQ(field().markedWord, (TextSpan{24, 5}));
    EXPECT_EQ(field().markedSentence, (TextSpan{19, 10}));
    EXPECT_EQ(field().selectionEnd, 0) << "the user's cursor stays";

    // An older text's event is not this one's.
    hear(SPEECH_EVENT_WORD, text - 1, 0, 2);
    EXPECT_EQ(field().markedWord, (TextSpan{24, 5}));

    hear(SPEECH_EVENT_END, text, 0, 0);
    EXPECT_EQ(field().markedWord, (TextSpan{}));
    EXPECT_EQ(field().markedSentence, (TextSpan{}));
    EXPECT_FALSE(reading.speaking);
    // Spoken to its end, a stop leaves the cursor where the user had it.
    speech::StopReading(tk, library, reading);
    EXPECT_EQ(field().selectionEnd, 0);
}

TEST_F(ReadingTest, StopPutsTheCursorAtTheWordHeardLast) {
    open(kReading);
    speak("Eins zwei drei vier");
    hear(SPEECH_EVENT_WORD, library.textsTaken(), 5, 4);
    hear(SPEECH_EVENT_WORD, library.textsTaken(), 10, 4);
    EXPECT_EQ(speech::StopReading(tk, library, reading), std::optional<std::size_t>(10));
    EXPECT_EQ(field().selectionEnd, 10);
    EXPECT_EQ(field().markedWord, (TextSpan{}));
    EXPECT_EQ(callNames(calls()).back(), "StopSpeech");

    // From there on: the next speech from the cursor starts with that word.
    speech::SpeakFromCursor(tk, library, textToSpeak, reading);
    EXPECT_EQ(textToSpeak, "drei vier");
    hear(SPEECH_EVENT_WORD, library.textsTaken(), 5, 4);
    EXPECT_EQ(field().markedWord, (TextSpan{15, 4}));

    // A library without events: a stop changes nothing of the field.
    library.release();
    open(kFour);
    speak("Eins zwei");
    tk.userPlaceCursor(ids::kInputField, 3);
    EXPECT_EQ(speech::StopReading(tk, library, reading), std::nullopt);
    EXPECT_EQ(field().selectionEnd, 3);
}

TEST_F(ReadingTest, SpeakFromCursorStartsAtTheCursorsWord) {
    open(kFour);
    const std::string input = "Hallo sch\xF6ne  Welt am %DATUM%\r\n\r\nEnde  ";
    const struct {
        std::size_t cursor;
        std::string spoken;  // empty: a warning instead
    } cases[] = {
        {0, input.substr(0, 22) + "07.03.2009\r\n\r\nEnde  "},
        {5, input.substr(0, 22) + "07.03.2009\r\n\r\nEnde  "},  // right behind a word: that word
        {6, "sch\xF6ne  Welt am 07.03.2009\r\n\r\nEnde  "},
        {9, "sch\xF6ne  Welt am 07.03.2009\r\n\r\nEnde  "},
        {13, "Welt am 07.03.2009\r\n\r\nEnde  "},  // in blanks: the next word
        {26, "07.03.2009\r\n\r\nEnde  "},          // inside a keyword: all of it
        {31, "Ende  "},                            // between the line breaks
        {38, ""},                                  // blanks to the end
        {39, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cursor);
        tk.setText(ids::kInputField, input);
        tk.userPlaceCursor(ids::kInputField, c.cursor);
        textToSpeak = "alt";
        tk.statusBars.at(ids::kStatusBar).texts[1].clear();
        speech::SpeakFromCursor(tk, library, textToSpeak, reading);
        if (c.spoken.empty()) {
            EXPECT_EQ(textToSpeak, "alt");
            EXPECT_EQ(message(), "Hinter dem Cursor steht nichts mehr zum Lesen");
        } else {
            EXPECT_EQ(textToSpeak, c.spoken);
            EXPECT_EQ(calls().back().text, c.spoken);
            EXPECT_EQ(message(),
                      "[09:05:00] Sprachausgabe ausgef\xFC"
                      "hrt: " +
                          c.spoken);
        }
    }
    tk.setText(ids::kInputField, "");
    speech::SpeakFromCursor(tk, library, textToSpeak, reading);
    EXPECT_EQ(message(), "Im Eingabefeld befinden sich keine Inhalte zum Lesen");
}

TEST_F(ReadingTest, PauseAndResumeSayWhatTheyDid) {
    open(kReading);
    EXPECT_EQ(pauseItem(), "&Pause");
    speech::PauseOrResume(tk, library, reading);
    EXPECT_EQ(message(), "Es wird gerade nichts vorgelesen");

    speak("Ein langer Text");
    speech::PauseOrResume(tk, library, reading);
    EXPECT_EQ(message(), "[09:05:00] Sprachausgabe angehalten");
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).announced.at(1), toolkit::Announce::Yes);
    EXPECT_EQ(pauseItem(), "&Fortsetzen");
    speech::PauseOrResume(tk, library, reading);
    EXPECT_EQ(message(), "[09:05:00] Sprachausgabe fortgesetzt");
    EXPECT_EQ(pauseItem(), "&Pause");
    EXPECT_EQ(callNames(calls()),
              (std::vector<std::string>{"InitSpeech", "SetSpeechEventCallback", "PlaySpeech",
                                        "PauseSpeech", "ResumeSpeech"}));

    // A new text is not paused; nor is one after a stop.
    speech::PauseOrResume(tk, library, reading);
    speak("Noch einer");
    EXPECT_EQ(pauseItem(), "&Pause");
    EXPECT_FALSE(reading.paused);
    speech::PauseOrResume(tk, library, reading);
    speech::StopReading(tk, library, reading);
    EXPECT_EQ(pauseItem(), "&Pause");

    // The library refuses: the state stays.
    speak("Dritter");
    ::setenv("VOKARION_FAKE_PAUSE_RESULT", "1", 1);
    speech::PauseOrResume(tk, library, reading);
    EXPECT_EQ(message(), "Die Sprachausgabe konnte nicht angehalten werden");
    EXPECT_EQ(pauseItem(), "&Pause");
}

TEST_F(ReadingTest, ItemsALibraryCannotServeAreGreyedWithTheReason) {
    for (const std::string& path : {kFour, kReading}) {
        SCOPED_TRACE(path);
        ScriptedToolkit t;
        ui::CreateMainWindow(t, templateBox);
        ASSERT_TRUE(library.open(path));
        speech::ShowSpeechFeatures(t, library);
        const bool full = path == kReading;
        for (int command : {ids::kCmdPauseResume, ids::kCmdSaveAudio, ids::kCmdVoiceSettings}) {
            EXPECT_EQ(t.menuItems[command].enabled, full) << command;
            EXPECT_EQ(t.menuItems[command].description.find("Nicht verf\xFC"
                                                            "gbar: Die Speech-Bibliothek") == 0,
                      !full)
                << command;
        }
        // Any library speaks from the cursor.
        EXPECT_FALSE(t.menuItems.count(ids::kCmdSpeakFromCursor) &&
                     !t.menuItems[ids::kCmdSpeakFromCursor].enabled);
        library.release();
    }
}

class AudioExportTest : public ReadingTest {
  protected:
    void SetUp() override {
        ReadingTest::SetUp();
        dir = fs::temp_directory_path() / ("vokarion-audio-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        ReadingTest::TearDown();
    }
    // Saves under the name the user types, and takes the posted events until the end.
    void save(const fs::path& typed) {
        tk.fileDialogAnswers.push_back(typed);
        tk.raised.clear();
        speech::SaveAudioCommand(tk, library, job);
        while (job.running()) {
            ASSERT_TRUE(tk.waitPosted(tk.postedCount() + (tk.posted.empty() ? 1 : 0)));
            speech::TakeAudioEvent(tk, job, tk.waitEvent());
        }
    }
    fs::path dir;
    speech::AudioExport job;
    testing::ScopedEnv fileResult{"VOKARION_FAKE_FILE_RESULT", std::nullopt};
    testing::ScopedEnv hold{"VOKARION_FAKE_FILE_HOLD", std::nullopt};
    testing::ScopedEnv reason{"VOKARION_FAKE_SPEECH_ERROR", std::nullopt};
};

TEST_F(AudioExportTest, TheNamesExtensionChoosesTheFormat) {
    open(kReading);
    tk.setText(ids::kInputField, "Heute ist der %DATUM%.");
    const struct {
        std::string typed, written;
        int format;
    } cases[] = {
        {"brief.wav", "brief.wav", SPEECH_FILE_WAV},
        {"brief.FLAC", "brief.FLAC", SPEECH_FILE_FLAC},
        {"brief.ogg", "brief.ogg", SPEECH_FILE_OGG_VORBIS},
        {"brief.opus", "brief.opus", SPEECH_FILE_OPUS},
        {"brief.mp3", "brief.mp3", SPEECH_FILE_MP3},
        {"brief", "brief.wav", SPEECH_FILE_WAV},
        {"brief.txt", "brief.txt.wav", SPEECH_FILE_WAV},
        {"Gr\xC3\xBC\xC3\x9F"
         "e.ogg",
         "Gr\xC3\xBC\xC3\x9F"
         "e.ogg",
         SPEECH_FILE_OGG_VORBIS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        save(dir / c.typed);
        EXPECT_EQ(ReadFile(dir / c.written), "Heute ist der 07.03.2009.");
        EXPECT_EQ(calls().back().text, "format=" + std::to_string(c.format));
        EXPECT_EQ(message(),
                  "[09:05:00] Audiodatei gespeichert: " + text::utf8ToWin1252BestFit(c.written));
    }
    // The dialog offers every format, all five first.
    const auto& setup = tk.fileDialogs.back().setup;
    EXPECT_EQ(setup.filterPattern, "*.wav *.flac *.ogg *.opus *.mp3");
    EXPECT_EQ(setup.moreFilters.size(), 5u);
    EXPECT_TRUE(tk.isEnabled(ids::kStopButton));
}

TEST_F(AudioExportTest, FailureCancelAndBusyAreSaid) {
    open(kReading);
    tk.setText(ids::kInputField, "Text");
    ::setenv("VOKARION_FAKE_FILE_RESULT", "1", 1);
    ::setenv("VOKARION_FAKE_SPEECH_ERROR", "Der Datentr\xE4ger ist voll.", 1);
    save(dir / "voll.ogg");
    EXPECT_EQ(message(),
              "Die Audiodatei konnte nicht gespeichert werden: Der Datentr\xE4"
              "ger ist voll.");
    EXPECT_FALSE(fs::exists(dir / "voll.ogg"));

    // Held until a stop: the window goes on, a second save waits its turn.
    ::setenv("VOKARION_FAKE_FILE_HOLD", "1", 1);
    tk.fileDialogAnswers.push_back(dir / "lang.ogg");
    speech::SaveAudioCommand(tk, library, job);
    ASSERT_TRUE(job.running());
    ASSERT_TRUE(tk.waitPosted(tk.postedCount() + (tk.posted.empty() ? 1 : 0)));
    speech::TakeAudioEvent(tk, job, tk.waitEvent());
    EXPECT_EQ(message(), "[09:05:00] Audiodatei wird gespeichert: 50 % (Esc bricht ab)");
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).announced.at(1), toolkit::Announce::No);
    speech::SaveAudioCommand(tk, library, job);
    EXPECT_EQ(message(), "Es wird schon eine Audiodatei gespeichert");
    job.cancel();
    while (job.running()) {
        ASSERT_TRUE(tk.waitPosted(tk.postedCount() + (tk.posted.empty() ? 1 : 0)));
        speech::TakeAudioEvent(tk, job, tk.waitEvent());
    }
    EXPECT_EQ(message(), "[09:05:00] Speichern der Audiodatei abgebrochen");

    // Nothing to save; a cancelled dialog.
    ::unsetenv("VOKARION_FAKE_FILE_HOLD");
    tk.setText(ids::kInputField, "");
    speech::SaveAudioCommand(tk, library, job);
    EXPECT_EQ(message(), "Im Eingabefeld befinden sich keine Inhalte zum Speichern");
    tk.setText(ids::kInputField, "x");
    const std::size_t dialogs = tk.fileDialogs.size();
    speech::SaveAudioCommand(tk, library, job);
    EXPECT_EQ(tk.fileDialogs.size(), dialogs + 1);
    EXPECT_FALSE(job.running());
}

}  // namespace
}  // namespace vk
