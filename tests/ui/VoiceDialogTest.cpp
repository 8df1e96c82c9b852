// The voice window with its own event loop, on the scripted toolkit, against
// the voice stand-in library in its variants.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "platform/settings/Settings.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "speech/VoiceSettings.h"
#include "tests/speech/VoiceFake.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"
#include "ui/VoiceDialog.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using speech::VoiceChoice;
using toolkit::ControlKind;
using toolkit::Event;
using toolkit::EventKind;
using toolkit::Rect;
using toolkit::ScriptedToolkit;

constexpr int kVoice = ids::kVoiceWindow;
// The library variant that offers neither voices nor parameters, as
// WhatTheLibraryLacksIsGreyedAndSaysWhy expects of it.
const std::string kFour = std::string(FAKE_SPEECH_DIR_FOUR) + "/libSpeech.so";
// The sentence the probe speaks; the probe button's accessible description must quote it as well.
const std::string kSample =
    "Dies ist eine Probe der gew\xE4"
    "hlten Stimme.";

// The dialog runs its own loop inside run(), so a test can't act between opening and closing it
// from outside. Tests set whileOpen and onEvent instead, which the toolkit's beforeEvent hook
// calls from within that loop. What they do there has to end with something that closes the
// dialog, such as a click on OK or Cancel, so that run() returns.
class VoiceDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = vk::testing::MakeTempFolder("vokarion-voice");
        ASSERT_FALSE(folder.empty());
        // The dialog is owned by the main window and reports in its status bar, so that window has
        // to exist first. Its creation calls are then cleared, because the tab order test reads
        // createControl entries from tk.calls.
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, templateBox);
        tk.raised.clear();
        tk.calls.clear();
        // The user's doing, once the window is there: before the first event.
        tk.beforeEvent = [this](const Event& event) {
            // Runs once: the function is moved to a local and the member emptied before the call,
            // so the events that act() queues don't start it again. The explicit nullptr is
            // needed, as a moved-from std::function has an unspecified state.
            if (whileOpen) {
                auto act = std::move(whileOpen);
                whileOpen = nullptr;
                act();
            }
            // Unlike whileOpen this one stays set and is called again for later events, before the
            // dialog handles them.
            if (onEvent) onEvent(event);
        };
        // A neutral event that gives whileOpen its turn. A test that opens the dialog repeatedly
        // has to queue another before each further run().
        tk.queue({EventKind::Other, kVoice, 0, {}});
    }
    void TearDown() override {
        library.release();
        fs::remove_all(folder);
    }
    fs::path file() const { return folder / "vokarion.conf"; }
    // For tests that prepare their own Settings. The other overload starts from a new object on
    // file(), so nothing is carried over in memory between runs.
    void run(settings::Settings& s) { ui::VoiceDialogCommand(tk, library, s, posted); }
    void run() {
        settings::Settings s(file());
        run(s);
    }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    int icon() { return tk.statusBars.at(ids::kStatusBar).icons[0]; }
    const ScriptedToolkit::Control& control(int id) { return tk.controls.at(id); }

    testing::ScopedClock clock{testing::fixedTime(10, 20, 30)};
    ScriptedToolkit tk;
    templates::TemplateState templateBox;
    speech::SpeechLibrary library;
    fs::path folder;
    std::function<void()> whileOpen;
    std::function<void(const Event&)> onEvent;
    std::vector<Event> postedSeen;
    ui::PostedHandler posted = [this](const Event& event) { postedSeen.push_back(event); };
};

TEST_F(VoiceDialogTest, ControlsInReadingOrderWithTheLibrarysValues) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    ASSERT_TRUE(fake.loaded());
    // The four values differ from the defaults de, 175, 50 and 100, so a control that showed its
    // default would be caught.
    speech::ApplyVoiceChoice(library, {"de-at", 210, 60, 120});
    // Proof that the lambda ran; without it a dialog that never reached its loop would pass with
    // the checks unexecuted.
    bool seen = false;
    whileOpen = [&] {
        seen = true;
        const auto& window = tk.windows.at(kVoice).layout;
        EXPECT_EQ(window.title, "Stimme und Tempo");
        EXPECT_EQ(window.owner, ids::kMainWindow);
        EXPECT_EQ(window.style, toolkit::WindowStyle::Dialog);
        EXPECT_EQ(window.clientSize, (toolkit::Size{320, 207}));

        // The rows stand in creation order, which is compared as the tab order further down. A row
        // with an empty name leaves the accessible name and description unchecked.
        const struct {
            int id;
            ControlKind kind;
            std::string text;
            std::string name;
            std::string description;
        } expected[] = {
            {ids::kVoiceLabel, ControlKind::Label, "Stimme:", "", ""},
            {ids::kVoiceList, ControlKind::DropDownList, "", "Stimme", ""},
            {ids::kVoiceRateLabel, ControlKind::Label, "Tempo:", "", ""},
            {ids::kVoiceRateSlider, ControlKind::Slider, "", "Tempo", "W\xF6rter pro Minute"},
            {ids::kVoiceRateValue, ControlKind::Label, "210", "", ""},
            {ids::kVoicePitchLabel, ControlKind::Label, "Tonh\xF6he:", "", ""},
            {ids::kVoicePitchSlider, ControlKind::Slider, "", "Tonh\xF6he",
             "0 bis 100, die Stimme selbst bei 50"},
            {ids::kVoicePitchValue, ControlKind::Label, "60", "", ""},
            {ids::kVoiceVolumeLabel, ControlKind::Label, "Lautst\xE4rke:", "", ""},
            {ids::kVoiceVolumeSlider, ControlKind::Slider, "", "Lautst\xE4rke",
             "Prozent, die Stimme selbst bei 100"},
            {ids::kVoiceVolumeValue, ControlKind::Label, "120", "", ""},
            {ids::kVoiceKeyLabel, ControlKind::Label, "Taste:", "", ""},
            {ids::kVoiceKeyList, ControlKind::DropDownList, "", "Taste zum Vorlesen der Auswahl",
             "Liest den in einem beliebigen Programm markierten Text vor"},
            {ids::kVoiceProbeButton, ControlKind::PushButton, "&Probe", "Probe anh\xF6ren",
             "Spricht: " + kSample},
            {ids::kVoiceOkButton, ControlKind::PushButton, "OK", "", ""},
            {ids::kVoiceCancelButton, ControlKind::PushButton, "Abbrechen", "", ""},
        };
        std::vector<std::string> order, wanted;
        for (const std::string& call : tk.calls)
            if (call.rfind("createControl ", 0) == 0) order.push_back(call);
        for (const auto& e : expected) {
            wanted.push_back("createControl " + std::to_string(e.id));
            ASSERT_TRUE(tk.controls.count(e.id)) << e.id;
            const auto& c = control(e.id);
            EXPECT_EQ(c.window, kVoice) << e.id;
            EXPECT_EQ(c.layout.kind, e.kind) << e.id;
            EXPECT_EQ(c.text, e.text) << e.id;
            EXPECT_TRUE(c.enabled) << e.id;
            if (!e.name.empty()) {
                EXPECT_EQ(c.accessibleName, e.name) << e.id;
                EXPECT_EQ(c.accessibleDescription, e.description) << e.id;
            }
            // Inside the window.
            EXPECT_GE(c.rect.x, 0) << e.id;
            EXPECT_LE(c.rect.x + c.rect.width, window.clientSize.width) << e.id;
            EXPECT_LE(c.rect.y + c.rect.height, window.clientSize.height) << e.id;
        }
        EXPECT_EQ(order, wanted);  // the tab order

        EXPECT_EQ(control(ids::kVoiceList).entries,
                  (std::vector<std::string>{"de", "de-at", "de-ch"}));
        EXPECT_EQ(control(ids::kVoiceList).selected, 1);
        const struct {
            int id, minimum, maximum, value;
        } sliders[] = {
            {ids::kVoiceRateSlider, 80, 450, 210},
            {ids::kVoicePitchSlider, 0, 100, 60},
            {ids::kVoiceVolumeSlider, 0, 200, 120},
        };
        for (const auto& s : sliders) {
            EXPECT_EQ(control(s.id).sliderMinimum, s.minimum) << s.id;
            EXPECT_EQ(control(s.id).sliderMaximum, s.maximum) << s.id;
            EXPECT_EQ(control(s.id).sliderValue, s.value) << s.id;
        }
        EXPECT_TRUE(control(ids::kVoiceList).hasFocus);
        EXPECT_EQ(tk.defaultButtons.at(kVoice), ids::kVoiceOkButton);
        tk.userClick(ids::kVoiceCancelButton);
    };
    run();
    EXPECT_TRUE(seen);
    EXPECT_FALSE(tk.windows.count(kVoice));
    EXPECT_FALSE(tk.controls.count(ids::kVoiceList));
}

TEST_F(VoiceDialogTest, EachSliderMoveShowsItsNumber) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    const struct {
        int slider, number;
        // shown has one entry more than moves, for the label before the first move. The rate's
        // 1000 is limited to the slider's maximum and appears as 450.
        std::vector<int> moves;
        std::vector<std::string> shown;  // at the start and after each move
    } cases[] = {
        {ids::kVoiceRateSlider, ids::kVoiceRateValue, {200, 1000, 80}, {"175", "200", "450", "80"}},
        {ids::kVoicePitchSlider, ids::kVoicePitchValue, {10, 0}, {"50", "10", "0"}},
        {ids::kVoiceVolumeSlider, ids::kVoiceVolumeValue, {199}, {"100", "199"}},
    };
    for (const auto& c : cases) {
        // Leaves exactly one neutral event, also in the first round, where SetUp has queued one
        // already. A second one would read the label once more and put shown out of step.
        tk.script.clear();
        tk.queue({EventKind::Other, kVoice, 0, {}});
        std::vector<std::string> shown;
        std::size_t next = 0;
        // One move at a time, each followed by a neutral event at which the
        // label is read.
        onEvent = [&](const Event& event) {
            // The hook fires before the dialog handles an event, so at the slide itself the label
            // still holds the old number. For the rate the neutral events read 175, 200, 450 and
            // 80; at the last one the moves are used up and the dialog is cancelled, which leaves
            // the defaults for the next case.
            if (event.kind != EventKind::Other) return;
            shown.push_back(control(c.number).text);
            if (next == c.moves.size()) {
                tk.userClick(ids::kVoiceCancelButton);
                return;
            }
            tk.userSlide(c.slider, c.moves[next++]);
            tk.queue({EventKind::Other, kVoice, 0, {}});
        };
        run();
        EXPECT_EQ(shown, c.shown) << c.slider;
    }
}

TEST_F(VoiceDialogTest, ProbeSpeaksWithTheWindowsValuesAndCancelGivesTheOldOnesBack) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    std::string spokenAtCancel;
    VoiceChoice atCancel;
    std::string rateShown;
    // The probe comes after the pick and the slides, so it has to speak with the new values. Entry
    // 2 is de-ch; the pitch isn't touched and stays at 50.
    whileOpen = [&] {
        tk.userPick(ids::kVoiceList, 2);
        tk.userSlide(ids::kVoiceRateSlider, 300);
        tk.userSlide(ids::kVoiceVolumeSlider, 150);
        tk.userClick(ids::kVoiceProbeButton);
        tk.userClick(ids::kVoiceCancelButton);
    };
    onEvent = [&](const Event& event) {
        // Read before the dialog handles the click: the library still holds the probe's values,
        // which the cancel then takes back.
        if (event.id == ids::kVoiceCancelButton) {
            spokenAtCancel = fake.spoken();
            atCancel = speech::CurrentVoiceChoice(library);
            rateShown = control(ids::kVoiceRateValue).text;
        }
    };
    run();
    // Voice, rate, pitch and volume stand before the bar, the spoken text after it.
    EXPECT_EQ(spokenAtCancel, "de-ch 300 50 150|" + kSample);
    EXPECT_EQ(atCancel, (VoiceChoice{"de-ch", 300, 50, 150}));
    EXPECT_EQ(rateShown, "300");
    EXPECT_EQ(fake.plays(), 1);
    // Cancelled: the library as before, nothing written.
    EXPECT_EQ(speech::CurrentVoiceChoice(library), (VoiceChoice{"de", 175, 50, 100}));
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(VoiceDialogTest, CancelCloseAndTheMainWindowsCloseGiveTheOldValuesBack) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    const std::function<void()> enders[] = {
        [&] { tk.userClick(ids::kVoiceCancelButton); },
        [&] { tk.userClose(kVoice); },  // the title bar's close
        [&] { tk.userPress(kVoice, toolkit::ShortcutKey::Escape); },
        [&] { tk.userClose(ids::kMainWindow); },
    };
    for (const auto& ender : enders) {
        tk.script.clear();
        tk.queue({EventKind::Other, kVoice, 0, {}});
        const std::string before = message();
        whileOpen = [&] {
            // The probe puts pitch 90 into the library, so there is something to take back. Ending
            // the dialog with the library unchanged would prove nothing.
            tk.userSlide(ids::kVoicePitchSlider, 90);
            tk.userClick(ids::kVoiceProbeButton);
            ender();
            tk.queueMenu(ids::kCmdQuit);  // for the main loop, afterwards
        };
        run();
        EXPECT_EQ(speech::CurrentVoiceChoice(library), (VoiceChoice{"de", 175, 50, 100}));
        EXPECT_FALSE(fs::exists(file()));
        EXPECT_FALSE(tk.windows.count(kVoice));
        EXPECT_EQ(message(), before);  // no report
        // The quit command was queued behind the ender, so the dialog's loop must stop there and
        // leave it at the front of the script. The check for an empty script comes first because
        // front() needs an element.
        ASSERT_FALSE(tk.script.empty());
        EXPECT_EQ(tk.script.front().id, ids::kCmdQuit);
    }
}

TEST_F(VoiceDialogTest, TheDesktopsKeyIsChosenFromAListAndKept) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    const struct {
        std::optional<std::string> stored;  // in the file before
        // Entries beyond the five standard ones. A key from the file that isn't among them is
        // appended: Meta+F2 becomes entry 5, counted from 0, and is saved again unchanged.
        std::vector<std::string> entries;
        // Without a stored key the list shows entry 0, and OK writes Ctrl+Alt+V even though
        // nothing was picked.
        int shown;
        int picked;  // -1: left as shown
        std::optional<std::string> saved;
    } cases[] = {
        {std::nullopt, {}, 0, -1, "Ctrl+Alt+V"},
        {std::nullopt, {}, 0, 3, "Ctrl+Shift+F9"},
        {"Ctrl+Alt+L", {}, 1, 4, ""},  // none
        {"", {}, 4, 0, "Ctrl+Alt+V"},
        {"Meta+F2", {"Meta+F2"}, 5, -1, "Meta+F2"},  // one of the file's own stays
    };
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        settings::Settings s(file());
        if (c.stored)
            s.setValue(ui::kSelectionKey, *c.stored);
        else
            s.remove(ui::kSelectionKey);
        // SetUp's event serves the first round; the later ones need their own.
        if (!first) tk.queue({EventKind::Other, kVoice, 0, {}});
        first = false;
        whileOpen = [&] {
            const auto& list = control(ids::kVoiceKeyList);
            EXPECT_EQ(list.selected, c.shown);
            EXPECT_EQ(list.entries.size(), 5 + c.entries.size());
            if (!c.entries.empty()) {
                EXPECT_EQ(list.entries.back(), c.entries.back());
            }
            if (c.picked >= 0) tk.userPick(ids::kVoiceKeyList, c.picked);
            tk.userClick(ids::kVoiceOkButton);
        };
        run(s);
        // A new Settings object reads the file again, so this checks what was written and not what
        // s holds in memory.
        EXPECT_EQ(settings::Settings(file()).value(ui::kSelectionKey), c.saved);
    }
}

TEST_F(VoiceDialogTest, OkSavesAppliesAndReports) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    whileOpen = [&] {
        tk.userPick(ids::kVoiceList, 1);
        tk.userSlide(ids::kVoiceRateSlider, 250);
        tk.userSlide(ids::kVoicePitchSlider, 35);
        tk.userClick(ids::kVoiceOkButton);
    };
    run();
    EXPECT_EQ(speech::CurrentVoiceChoice(library), (VoiceChoice{"de-at", 250, 35, 100}));
    EXPECT_EQ(message(), "[10:20:30] Stimme und Tempo gespeichert");
    EXPECT_EQ(icon(), ids::kImageReport);
    EXPECT_FALSE(tk.windows.count(kVoice));
    EXPECT_EQ(fake.plays(), 0);  // no probe asked for

    settings::Settings again(file());
    EXPECT_EQ(again.value("Stimme/Name"), "de-at");
    EXPECT_EQ(again.intValue("Stimme/Tempo"), 250);
    EXPECT_EQ(again.intValue("Stimme/Tonhoehe"), 35);
    EXPECT_EQ(again.intValue("Stimme/Lautstaerke"), 100);
}

TEST_F(VoiceDialogTest, AFailedSaveWarnsAndStillApplies) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    // A regular file stands where the settings path needs a folder, so saving fails whatever the
    // user's permissions are.
    std::ofstream(folder / "datei") << "kein Ordner";
    settings::Settings s(folder / "datei" / "vokarion.conf");
    whileOpen = [&] {
        tk.userSlide(ids::kVoiceRateSlider, 120);
        tk.userClick(ids::kVoiceOkButton);
    };
    run(s);
    // Warnings come without the time stamp that the success report carries.
    EXPECT_EQ(message(),
              "Stimme und Tempo gelten nur bis zum Beenden: die Einstellungsdatei konnte nicht "
              "geschrieben werden");
    EXPECT_EQ(icon(), ids::kImageWarning);
    EXPECT_EQ(speech::CurrentVoiceChoice(library), (VoiceChoice{"de", 120, 50, 100}));
}

TEST_F(VoiceDialogTest, WhatTheLibraryLacksIsGreyedAndSaysWhy) {
    const std::string noVoices = "Die Speech-Bibliothek bietet keine Stimmenauswahl";
    const std::string noParameters =
        "Die Speech-Bibliothek bietet keine Einstellung von Tempo, Tonh\xF6he und "
        "Lautst\xE4rke";
    // With no voices to choose from, the rate slider takes the focus. With neither voices nor
    // parameters the probe button does, although the key list lies before it in the tab order.
    const struct {
        std::string library;
        bool voices, parameters;
        int focus;
    } cases[] = {
        {VOICE_FAKE_NO_VOICES, false, true, ids::kVoiceRateSlider},
        {VOICE_FAKE_NO_PARAMETERS, true, false, ids::kVoiceList},
        {kFour, false, false, ids::kVoiceProbeButton},
    };
    for (const auto& c : cases) {
        testing::VoiceFake fake(library, c.library);
        ASSERT_TRUE(library.isOpen()) << c.library;
        tk.script.clear();
        tk.queue({EventKind::Other, kVoice, 0, {}});
        whileOpen = [&] {
            EXPECT_EQ(control(ids::kVoiceList).enabled, c.voices) << c.library;
            EXPECT_EQ(control(ids::kVoiceList).accessibleName, "Stimme");
            // A greyed control gives the reason in its accessible description; an enabled list has
            // none.
            EXPECT_EQ(control(ids::kVoiceList).accessibleDescription, c.voices ? "" : noVoices);
            for (int slider :
                 {ids::kVoiceRateSlider, ids::kVoicePitchSlider, ids::kVoiceVolumeSlider}) {
                EXPECT_EQ(control(slider).enabled, c.parameters) << c.library << " " << slider;
                if (!c.parameters) {
                    EXPECT_EQ(control(slider).accessibleDescription, noParameters) << slider;
                }
            }
            // The number labels are empty exactly when the parameters are lacking, so no value is
            // shown that the library doesn't have.
            for (int number : {ids::kVoiceRateValue, ids::kVoicePitchValue, ids::kVoiceVolumeValue})
                EXPECT_EQ(control(number).text.empty(), !c.parameters) << number;
            EXPECT_TRUE(control(c.focus).hasFocus) << c.library;
            EXPECT_TRUE(control(ids::kVoiceProbeButton).enabled);
            tk.userClick(ids::kVoiceOkButton);
        };
        run();
        library.release();
    }
}

TEST_F(VoiceDialogTest, OkKeepsInTheFileWhatTheLibraryCannotSet) {
    {
        settings::Settings s(file());
        ASSERT_TRUE(speech::SaveVoiceChoice(s, {"de-ch", 300, 20, 180}));
    }
    testing::VoiceFake fake(library, VOICE_FAKE_NO_VOICES);
    whileOpen = [&] {
        tk.userSlide(ids::kVoiceRateSlider, 100);
        tk.userClick(ids::kVoiceOkButton);
    };
    run();
    settings::Settings again(file());
    // The voice de-ch comes from the file, since this library has none to offer. Rate 100 is the
    // slider's; pitch 50 and volume 100 are the library's current values and replace the stored 20
    // and 180, because the dialog starts from the library and not from the file.
    EXPECT_EQ(speech::LoadVoiceChoice(again), (VoiceChoice{"de-ch", 100, 50, 100}));
}

TEST_F(VoiceDialogTest, PostedEventsReachTheHandlerWhileTheWindowIsOpen) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    whileOpen = [&] {
        tk.postEvent({EventKind::Posted, ids::kMainWindow, 901, {}, {1, 2, 3}});
        tk.queueMenu(ids::kCmdClearInput);  // dropped
        tk.postEvent({EventKind::Posted, ids::kMainWindow, 902, {}, {4, 5, 6}});
        // Another start's request is not the window's either, and not lost.
        tk.queue({EventKind::Remote,
                  ids::kMainWindow,
                  static_cast<int>(toolkit::RemoteRequest::Stop),
                  {}});
        tk.userClick(ids::kVoiceOkButton);
    };
    run();
    // These are 901, 902 and the remote request; the menu command queued between them must neither
    // arrive here nor remain in the script. The ASSERT guards the indexing below.
    ASSERT_EQ(postedSeen.size(), 3u);
    EXPECT_EQ(postedSeen[2].kind, EventKind::Remote);
    EXPECT_EQ(postedSeen[0].kind, EventKind::Posted);
    EXPECT_EQ(postedSeen[0].id, 901);
    EXPECT_EQ(postedSeen[0].values, (std::array<std::int64_t, 3>{1, 2, 3}));
    EXPECT_EQ(postedSeen[1].id, 902);
    EXPECT_EQ(message(), "[10:20:30] Stimme und Tempo gespeichert");
    EXPECT_TRUE(tk.script.empty());
}

TEST_F(VoiceDialogTest, AWindowThatCannotOpenWarns) {
    testing::VoiceFake fake(library, VOICE_FAKE_FULL);
    // Set after SetUp has created the main window, so it is the dialog's window that fails, and
    // the warning still has a status bar to appear in.
    tk.failOpenWindow = true;
    run();
    EXPECT_EQ(message(),
              "Stimme und Tempo konnte nicht ge\xF6"
              "ffnet werden");
    EXPECT_EQ(icon(), ids::kImageWarning);
}

}  // namespace
}  // namespace vk
