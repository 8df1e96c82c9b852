// Where the speech of a text file stopped: kept in the settings file, and the
// file opened again as it was comes back there, through the program's dispatch.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/settings/Settings.h"
#include "speech/SpeakInput.h"
#include "tests/fakespeech/FakeSpeechEvents.h"
#include "tests/support/Fixtures.h"
#include "tests/textfiles/TextFileProgram.h"
#include "textfiles/Places.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using textfiles::FileIdentity;
using toolkit::EventKind;

const std::string kReading = std::string(FAKE_SPEECH_DIR_READING) + "/libSpeech.so";

TEST(PlacesTest, APlaceIsKeptForTheFileExactlyAsItWas) {
    const fs::path dir = testing::MakeTempFolder("vokarion-places");
    {
        settings::Settings settings(dir / "vokarion.conf");
        textfiles::Places places(settings);
        const FileIdentity brief{"/texte/Brief \xC3\xBC.txt", 120, 1'700'000'000'000'000'000};
        places.rememberCurrent(5);  // no current file: nothing
        EXPECT_FALSE(places.find(brief));
        places.setCurrent(brief);
        places.rememberCurrent(42);
        EXPECT_EQ(places.find(brief), std::optional<std::size_t>(42));
        // Another size or time is another file; the place goes with the path.
        for (FileIdentity other : {FileIdentity{brief.path, 121, brief.modified},
                                   FileIdentity{brief.path, 120, brief.modified + 1},
                                   FileIdentity{"/texte/andere.txt", 120, brief.modified}})
            EXPECT_FALSE(places.find(other)) << other.path;
        places.rememberCurrent(50);
        EXPECT_EQ(places.find(brief), std::optional<std::size_t>(50));
    }
    {
        // Over a restart; the oldest files go beyond the bound.
        settings::Settings settings(dir / "vokarion.conf");
        textfiles::Places places(settings);
        const FileIdentity brief{"/texte/Brief \xC3\xBC.txt", 120, 1'700'000'000'000'000'000};
        EXPECT_EQ(places.find(brief), std::optional<std::size_t>(50));
        for (std::size_t i = 0; i < textfiles::kMostPlaces; ++i) {
            places.setCurrent(FileIdentity{"/texte/" + std::to_string(i), i, 1});
            places.rememberCurrent(i);
        }
        EXPECT_FALSE(places.find(brief));
        EXPECT_EQ(places.find({"/texte/0", 0, 1}), std::optional<std::size_t>(0));
        places.setCurrent(FileIdentity{"/texte/0", 0, 1});
        places.forgetCurrent();
        EXPECT_FALSE(places.find({"/texte/0", 0, 1}));
    }
    {
        // A damaged list is read as far as it makes sense.
        settings::Settings settings(dir / "vokarion.conf");
        settings.setValue("Stellen/Dateien", "7 3 1 2f61\nkaputt\n8 3 1 zz\n9 3 1 2f62\n");
        textfiles::Places places(settings);
        EXPECT_EQ(places.find({"/a", 3, 1}), std::optional<std::size_t>(7));
        EXPECT_EQ(places.find({"/b", 3, 1}), std::optional<std::size_t>(9));
    }
    fs::remove_all(dir);
}

class ProgramPlacesTest : public testing::TextFileProgram {
  protected:
    void SetUp() override {
        TextFileProgram::SetUp();
        fs::remove(program.settings.file());
        ASSERT_TRUE(program.speech.open(kReading));
        ASSERT_NE(program.speech.InitSpeech(), 0);
        speech::ForwardSpeechEvents(tk, program.speech);
        file = dir / "Buch.txt";
        std::ofstream(file, std::ios::binary) << "Erste Zeile.\nZweite Zeile mit Worten.\n";
    }
    void TearDown() override {
        program.speech.release();
        TextFileProgram::TearDown();
    }
    void openFile() {
        tk.fileDialogAnswers.push_back(file);
        dispatch({EventKind::Menu, 0, ids::kCmdOpenTextFile, {}});
    }
    // The library tells a word; the program takes the posted event.
    void hear(int kind, int offset, int length) {
        toolkit::Event event =
            HearFakeSpeechEvent(tk, kReading, kind, program.speech.textsTaken(), offset, length);
        ASSERT_EQ(event.kind, EventKind::Posted);
        dispatch(std::move(event));
    }
    std::size_t cursor() { return tk.cursorOffset(ids::kInputField); }
    fs::path file;
};

TEST_F(ProgramPlacesTest, AFileOpenedAgainComesBackWhereItsSpeechStopped) {
    openFile();
    const std::string text = input();
    ASSERT_EQ(text, " Erste Zeile. Zweite Zeile mit Worten.");
    dispatch({EventKind::Menu, 0, ids::kCmdSpeak, {}});
    hear(SPEECH_EVENT_WORD, 14, 6);
    hear(SPEECH_EVENT_WORD, 27, 3);
    dispatch({EventKind::Control, 0, ids::kStopButton, {}});
    EXPECT_EQ(cursor(), 27u);

    // Away and back: the place, said in the status line.
    tk.setText(ids::kInputField, "anderes");
    tk.userPlaceCursor(ids::kInputField, 0);
    openFile();
    EXPECT_EQ(input(), text);
    EXPECT_EQ(cursor(), 27u);
    EXPECT_EQ(message(),
              "[09:05:03] Datei ge\xF6"
              "ffnet, der Cursor steht an der zuletzt geh\xF6"
              "rten Stelle (bei 71 % des Textes)");

    // From there to the end: the next opening starts at the beginning.
    dispatch({EventKind::Menu, 0, ids::kCmdSpeakFromCursor, {}});
    EXPECT_EQ(program.textToSpeak, "mit Worten.");
    hear(SPEECH_EVENT_END, 0, 0);
    openFile();
    EXPECT_EQ(cursor(), 0u);
    EXPECT_EQ(message(),
              "[09:05:03] Datei ge\xF6"
              "ffnet");

    // A changed file is another file.
    dispatch({EventKind::Menu, 0, ids::kCmdSpeak, {}});
    hear(SPEECH_EVENT_WORD, 14, 6);
    dispatch({EventKind::Menu, 0, ids::kCmdStopSpeech, {}});
    std::ofstream(file, std::ios::binary | std::ios::app) << "Mehr.\n";
    openFile();
    EXPECT_EQ(cursor(), 0u);

    // A template in the field is no file's text: a stop keeps nothing for the file.
    dispatch({EventKind::Menu, 0, ids::kCmdSpeak, {}});
    tk.comboSelect(ids::kTemplateBox, 0);
    dispatch({EventKind::Control, 0, ids::kTemplateBox, {}});
    dispatch({EventKind::Menu, 0, ids::kCmdSpeak, {}});
    hear(SPEECH_EVENT_WORD, 0, 5);
    dispatch({EventKind::Menu, 0, ids::kCmdStopSpeech, {}});
    openFile();
    EXPECT_EQ(cursor(), 0u);
}

}  // namespace
}  // namespace vk
