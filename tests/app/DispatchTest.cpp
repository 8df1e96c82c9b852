// The event loop and the dispatch of every control and command id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <new>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"

namespace vk {
namespace {

using toolkit::EventKind;
using toolkit::ScriptedToolkit;

// Tests dispatch without the start-up around it: the window is built on the scripted toolkit, the
// test speech library is opened, and each test hands events to DispatchEvent or RunEventLoop.
// Results are read back from the toolkit's recorded state and from the library's call log.
class DispatchTest : public ::testing::Test {
  protected:
    // Builds menu, window and hook in the order start-up does, but without InitSpeech or the
    // spoken welcome, so the speech log of a test holds just the calls its own commands make.
    void SetUp() override {
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, program.templates);
        program.inputFieldHook.install(tk);
        ASSERT_TRUE(program.speech.open(FAKE_SPEECH_FULL));
        // Forgets the calls that built the window, so that tests can compare the recorded list
        // exactly.
        tk.calls.clear();
    }
    // Lets go of the library while the toolkit and the log, both members, still exist.
    void TearDown() override { program.speech.release(); }
    // Puts the event where the loop would have put it and handles it once; nothing has to be
    // queued, and events already waiting in the script stay there.
    void dispatch(EventKind kind, int id) {
        program.current = {kind, 0, id, {}};
        app::DispatchEvent(program);
    }
    std::vector<std::string> speechNames() { return callNames(log.calls()); }
    // The message is the second part of the status bar; the icon that goes with it is read from
    // part 0.
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    std::string input() { return tk.text(ids::kInputField); }

    ScopedFakeSpeechLog log;
    // Stops the time at 10:15:30, which is why messages can be compared with their "[10:15:30]"
    // stamp.
    testing::ScopedClock clock{testing::fixedTime(10, 15, 30)};
    ScriptedToolkit tk;
    // Holds on to tk and so has to be declared after it: members are built in this order and
    // destroyed in reverse.
    app::Program program{tk};
};

TEST_F(DispatchTest, SpeakTriggersAndStop) {
    tk.setText(ids::kInputField, "Hallo");
    dispatch(EventKind::Control, ids::kSpeakButton);
    dispatch(EventKind::Menu, ids::kCmdSpeak);
    dispatch(EventKind::Menu, ids::kCtxSpeak);
    dispatch(EventKind::Menu, ids::kCmdSpeakEnter);
    dispatch(EventKind::Control, ids::kStopButton);
    EXPECT_EQ(speechNames(), (std::vector<std::string>{"PlaySpeech", "PlaySpeech", "PlaySpeech",
                                                       "PlaySpeech", "StopSpeech"}));
    // Stopping writes no message of its own here: the one from the last speaking still stands.
    // \xFC is the ü as one byte of Windows-1252.
    EXPECT_EQ(message(),
              "[10:15:30] Sprachausgabe ausgef\xFC"
              "hrt: Hallo");
}

TEST_F(DispatchTest, ClearInputWithAndWithoutText) {
    for (int command : {ids::kCmdClearInput, ids::kCtxClearInput}) {
        // A single blank is content enough to be cleared; the warning comes on the second
        // dispatch, when the field is really empty.
        tk.setText(ids::kInputField, " ");
        dispatch(EventKind::Menu, command);
        EXPECT_EQ(input(), "");
        EXPECT_EQ(message(), "[10:15:30] Eingabefeld geleert");
        EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).icons[0], ids::kImageReport);
        dispatch(EventKind::Menu, command);
        EXPECT_EQ(message(), "Im Eingabefeld befinden sich keine Inhalte");
        EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).icons[0], ids::kImageWarning);
    }
    EXPECT_TRUE(speechNames().empty());
}

TEST_F(DispatchTest, EditingCommandsActOnTheInputField) {
    const struct {
        int command;
        const char* call;
    } cases[] = {{ids::kCtxCut, "cut 1"},
                 {ids::kCtxCopy, "copy 1"},
                 {ids::kCtxPaste, "paste 1"},
                 {ids::kCtxSelectAll, "selectAll 1"}};
    for (const auto& c : cases) {
        // Emptied for each row, so the comparison also shows that the command made no other
        // toolkit call.
        tk.calls.clear();
        dispatch(EventKind::Menu, c.command);
        EXPECT_EQ(tk.calls, (std::vector<std::string>{c.call})) << c.command;
    }
    // Select all on one character, then cut and paste it back.
    tk.setText(ids::kInputField, "x");
    // The cut takes what is selected, so the selection has to come first for the field to end up
    // empty.
    dispatch(EventKind::Menu, ids::kCtxSelectAll);
    dispatch(EventKind::Menu, ids::kCtxCut);
    EXPECT_EQ(input(), "");
    EXPECT_EQ(tk.clipboard, "x");
    dispatch(EventKind::Menu, ids::kCtxPaste);
    EXPECT_EQ(input(), "x");
    // Still the welcome text: none of the editing commands reports in the status bar.
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
}

TEST_F(DispatchTest, IdsWithoutAnActionChangeNothing) {
    tk.setText(ids::kInputField, "Text");
    // Copied after setText, so that only calls made by the dispatched ids could make a difference.
    const auto before = tk.calls;
    for (int id : {0, 1, 5, 9, 10, 11, 30, 31, 99, -1}) dispatch(EventKind::Menu, id);
    // Menu and control ids are separate ranges of meaning, so numbers such as 5 and 99 are tried
    // under both kinds. The input field is a real control, but its events ask for nothing.
    for (int id : {ids::kInputField, 0, 5, 9, 31, 99}) dispatch(EventKind::Control, id);
    dispatch(EventKind::Other, 0);
    EXPECT_EQ(tk.calls, before);
    EXPECT_EQ(input(), "Text");
    EXPECT_TRUE(speechNames().empty());
    EXPECT_EQ(message(), "Willkommen in Vokarion 1.6");
}

TEST_F(DispatchTest, CommandsOfLaterWorkRunWithoutEffectYet) {
    tk.setText(ids::kInputField, "Text");
    for (int id : {ids::kCmdOpenTextFile, ids::kCmdInformation, ids::kCmdDeleteAllTemplates,
                   ids::kCmdAddTemplate, ids::kCmdDeleteTemplate, ids::kCmdSaveInput,
                   ids::kCtxAddTemplate, ids::kCmdKeywords})
        dispatch(EventKind::Menu, id);
    // A command that ended the program would have left Close here, as kCmdQuit does in the loop.
    EXPECT_EQ(program.current.kind, EventKind::Menu);
    EXPECT_TRUE(speechNames().empty());
}

TEST_F(DispatchTest, WhileAnAudioFileIsWrittenOnlyTheStopReachesTheLibrary) {
    // Gives up the library opened by SetUp before opening another in its place; InitSpeech, which
    // SetUp does not call, is called here by hand.
    program.speech.release();
    ASSERT_TRUE(program.speech.open(std::string(FAKE_SPEECH_DIR_READING) + "/libSpeech.so"));
    ASSERT_NE(program.speech.InitSpeech(), 0);
    // Has to be set before the save is dispatched: the refusals below are only met while the
    // export is still running.
    testing::ScopedEnv hold{"VOKARION_FAKE_FILE_HOLD", "1"};
    // The process id keeps test runs at the same time from sharing, and removing, one file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vokarion-dispatch-" + std::to_string(::getpid()) + ".ogg");
    tk.setText(ids::kInputField, "Ein Text");
    // Queued beforehand because the save command asks for the file name while it is being
    // dispatched.
    tk.fileDialogAnswers.push_back(file);
    dispatch(EventKind::Menu, ids::kCmdSaveAudio);
    ASSERT_TRUE(program.audioExport.running());
    EXPECT_EQ(message(), "[10:15:30] Audiodatei wird gespeichert: " + file.filename().string());
    // The worker's call is in the log once it has told its first progress.
    ASSERT_TRUE(tk.waitPosted(1));
    // Taken only after the first progress was posted. SpeakToFile is called by the worker, so an
    // earlier copy might lack it and the comparison below would fail at random.
    const auto before = speechNames();
    ASSERT_EQ(before.back(), "SpeakToFile");
    for (int command : {ids::kCmdSpeak, ids::kCmdSpeakEnter, ids::kCmdSpeakFromCursor,
                        ids::kCmdPauseResume, ids::kCmdVoiceSettings, ids::kCtxSpeak}) {
        dispatch(EventKind::Menu, command);
        EXPECT_EQ(message(), "Bitte warten: Die Audiodatei wird gespeichert (Esc bricht ab)")
            << command;
    }
    // A second save is refused in words of its own, hence not in the list above.
    dispatch(EventKind::Menu, ids::kCmdSaveAudio);
    EXPECT_EQ(message(), "Es wird schon eine Audiodatei gespeichert");
    EXPECT_EQ(speechNames(), before) << "no other entry point while it runs";

    // Escape (the stop button's event) cancels; the end comes as a posted event.
    dispatch(EventKind::Control, ids::kStopButton);
    // The stop only asks for the end; the export counts as running until its posted events have
    // been dispatched, so the test plays the loop's part here.
    while (program.audioExport.running()) {
        // The count covers all events posted so far. With 3 posted and all of them taken, this
        // waits for a fourth; with one still waiting, it asks for 3 and goes on at once.
        ASSERT_TRUE(tk.waitPosted(tk.postedCount() + (tk.posted.empty() ? 1 : 0)));
        tk.raised.clear();
        program.current = tk.waitEvent();
        app::DispatchEvent(program);
    }
    EXPECT_EQ(message(), "[10:15:30] Speichern der Audiodatei abgebrochen");
    // A cancelled export must not leave a partly written file behind.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(speechNames().back(), "StopSpeech");
}

TEST_F(DispatchTest, RequestsOfAnotherStartAreDoneAsTheWindowsOwnCommands) {
    ASSERT_TRUE(tk.serveRequests());
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("vokarion-remote-" + std::to_string(::getpid()) + ".txt");
    { std::ofstream(file) << "Aus der Datei"; }
    tk.remoteRequest(toolkit::RemoteRequest::Open, file);
    // Takes the request off the end of the script by hand and empties the rest, so the event from
    // building the window is not dispatched in its place.
    program.current = tk.script.back();
    tk.script.clear();
    app::DispatchEvent(program);
    EXPECT_EQ(input(), " Aus der Datei") << "loaded, not spoken";
    EXPECT_TRUE(tk.hasCall("raiseWindow 0"));
    EXPECT_TRUE(speechNames().empty());
    std::filesystem::remove(file);

    const struct {
        toolkit::RemoteRequest request;
        std::string selection, clipboard;
        std::string field;    // afterwards
        std::string message;  // afterwards
    } cases[] = {
        {toolkit::RemoteRequest::Selection, "Markiert\r\nim Browser", "kopiert",
         "Markiert\r\nim Browser",
         "[10:15:30] Sprachausgabe ausgef\xFChrt: Markiert\r\nim Browser"},
        {toolkit::RemoteRequest::Clipboard, "markiert", "Kopiert", "Kopiert",
         "[10:15:30] Sprachausgabe ausgef\xFChrt: Kopiert"},
        {toolkit::RemoteRequest::Selection, " \r\n", "x", "vorher", "Es ist kein Text markiert"},
        {toolkit::RemoteRequest::Clipboard, "x", "", "vorher",
         "Die Zwischenablage enth\xE4lt keinen Text"},
    };
    // Selection and clipboard hold different texts in every row, so reading the wrong one would
    // show. In the third row a selection of blanks and line ends counts as none, though the
    // clipboard has text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        // A known text tells a replaced field from an untouched one: the two refused requests must
        // leave it standing.
        tk.setText(ids::kInputField, "vorher");
        tk.selection = c.selection;
        tk.clipboard = c.clipboard;
        // The kind of request travels in the event's id.
        program.current = {EventKind::Remote, 0, static_cast<int>(c.request), {}};
        app::DispatchEvent(program);
        EXPECT_EQ(input(), c.field);
        EXPECT_EQ(message(), c.message);
    }
    // The menu item does what the clipboard request does.
    tk.clipboard = "Aus dem Men\xFC";
    dispatch(EventKind::Menu, ids::kCmdSpeakClipboard);
    EXPECT_EQ(input(), "Aus dem Men\xFC");

    // The rows above have already spoken, so the stop is checked as exactly one call more than
    // before.
    const auto before = speechNames().size();
    program.current = {EventKind::Remote, 0, static_cast<int>(toolkit::RemoteRequest::Stop), {}};
    app::DispatchEvent(program);
    ASSERT_EQ(speechNames().size(), before + 1);
    EXPECT_EQ(speechNames().back(), "StopSpeech");
}

TEST_F(DispatchTest, SizeEventLaysOutTheWindow) {
    // The event itself carries no size, so the layout has to read it from the window. At 525 by
    // 540 the field gets 513 by 415; it ends at 10 + 415 = 425, and the buttons start 30 below, at
    // 455.
    tk.windows.at(0).clientSize = {525, 540};
    dispatch(EventKind::Size, 0);
    EXPECT_EQ(tk.geometry(ids::kInputField), (toolkit::Rect{5, 10, 513, 415}));
    EXPECT_EQ(tk.geometry(ids::kSpeakButton).y, 455);
}

TEST_F(DispatchTest, QuitAndCloseEndTheLoopTheSameWay) {
    for (bool quit : {true, false}) {
        // Drops the event the round before left over; otherwise the count of 1 below would be
        // wrong in the second round.
        tk.script.clear();
        // An event without an action, to show that the loop goes on until quit or close.
        tk.queueControl(ids::kInputField);
        if (quit)
            tk.queueMenu(ids::kCmdQuit);
        else
            tk.queueClose();
        tk.queueControl(ids::kSpeakButton);
        app::RunEventLoop(program);
        // Quit arrives as a menu event, yet the loop ends with Close as the current kind, so what
        // follows the loop need not tell the two apart.
        EXPECT_EQ(program.current.kind, EventKind::Close);
        // Just the speak button's event is left, never taken.
        EXPECT_EQ(tk.script.size(), 1u) << "the loop went on after " << (quit ? "quit" : "close");
    }
    EXPECT_TRUE(speechNames().empty());
}

TEST_F(DispatchTest, LoopDispatchesEachEventInTurn) {
    tk.setText(ids::kInputField, "a");
    tk.queueMenu(ids::kCmdClearInput);
    tk.queueMenu(ids::kCmdClearInput);
    std::vector<std::string> seen;
    // Runs before each event is handled, so every entry shows the message the event before it
    // left: the fourth, seen before the close, is that of the second clearing.
    tk.beforeEvent = [&](const toolkit::Event&) { seen.push_back(message()); };
    tk.queueClose();
    app::RunEventLoop(program);
    // The menu bar's size event comes first: the first layout.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Willkommen in Vokarion 1.6", "Willkommen in Vokarion 1.6",
                                        "[10:15:30] Eingabefeld geleert",
                                        "Im Eingabefeld befinden sich keine Inhalte"}));
}

TEST_F(DispatchTest, RunningOutOfMemoryEndsTheCommandNotTheLoop) {
    // Each command fails to allocate inside its dialog or message box; the
    // loop warns and goes on to the next event, the typed text kept.
    tk.setText(ids::kInputField, "getippt");
    tk.onFileDialog = [](const ScriptedToolkit::FileDialog&) { throw std::bad_alloc(); };
    tk.onMessageBox = [](const ScriptedToolkit::Box&) { throw std::bad_alloc(); };
    for (int command : {ids::kCmdOpenTextFile, ids::kCmdSaveInput, ids::kCmdKeywords}) {
        // Emptied so that the warning of the command before cannot pass for this one's.
        tk.statusBars.at(ids::kStatusBar).texts[1] = "";
        tk.queueMenu(command);
        tk.queueMenu(999);  // no command at all: taken by the loop all the same
        tk.queueClose();
        app::RunEventLoop(program);
        EXPECT_EQ(program.current.kind, EventKind::Close) << command;
        // Nothing left means that the loop, after the failed command, took both the unknown id and
        // the close.
        EXPECT_TRUE(tk.script.empty()) << command;
        EXPECT_EQ(message(), "Nicht genug Speicher: der Befehl wurde abgebrochen") << command;
        EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).icons[0], ids::kImageWarning) << command;
        EXPECT_EQ(input(), "getippt") << command;
    }
}

}  // namespace
}  // namespace vk
