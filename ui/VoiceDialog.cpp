/*
 * Runs the window in which voice, rate, pitch, volume and the desktop's key are chosen.
 * ShowVoiceDialog notes the library's current choice, fills the window from it and from the
 * settings, and runs its own event loop. One table of slider rows serves building, reading and the
 * number labels, so a row's ids and parameter stay together. A probe changes the library at once;
 * OK also writes the settings, while leaving in another way applies the noted choice again. What
 * the library lacks is greyed, read as unset and kept in the file as it was.
 */
#include "ui/VoiceDialog.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "speech/VoiceSettings.h"
#include "status/Status.h"
#include "ui/Layout.h"

namespace vk::ui {

using toolkit::ControlKind;
using toolkit::EventKind;
using toolkit::Rect;

namespace {

constexpr int kWindow = ids::kVoiceWindow;

// This and the next text are given to a screen reader at a greyed control, as the reason why it
// cannot be used.
const char kNoVoices[] = "Die Speech-Bibliothek bietet keine Stimmenauswahl";
const char kNoParameters[] =
    "Die Speech-Bibliothek bietet keine Einstellung von Tempo, Tonh\xF6he und Lautst\xE4rke";

// One slider's row: its name, the slider, the label with its number.
struct SliderRow {
    int label, slider, number;
    // The library's number for the setting; ValueOf finds the matching field of a VoiceChoice by
    // it.
    std::int32_t parameter;
    const char* name;         // the label's text without its colon, the slider's name
    const char* description;  // what a screen reader adds to the slider's name
    // `normal` is where the slider stands when the choice holds no value, so it must lie within
    // the other two.
    int minimum, maximum, normal;
};

// The order here is the order of the rows from top to bottom and of the Tab key.
const SliderRow kRows[] = {
    {ids::kVoiceRateLabel, ids::kVoiceRateSlider, ids::kVoiceRateValue, SPEECH_RATE, "Tempo",
     "W\xF6rter pro Minute", speech::kSlowestRate, speech::kFastestRate, 175},
    {ids::kVoicePitchLabel, ids::kVoicePitchSlider, ids::kVoicePitchValue, SPEECH_PITCH,
     "Tonh\xF6he", "0 bis 100, die Stimme selbst bei 50", speech::kLowestPitch,
     speech::kHighestPitch, 50},
    {ids::kVoiceVolumeLabel, ids::kVoiceVolumeSlider, ids::kVoiceVolumeValue, SPEECH_VOLUME,
     "Lautst\xE4rke", "Prozent, die Stimme selbst bei 100", speech::kQuietestVolume,
     speech::kLoudestVolume, 100},
};

// The keys offered for reading the selection: as shown, and in Qt's portable
// form as the settings file keeps them ("" for none).
struct KeyChoice {
    const char* shown;
    const char* portable;
};
// Save uses the list's index as an index into this table, so the list must be filled in this order
// and other entries may only follow.
const KeyChoice kKeys[] = {{"Strg+Alt+V", "Ctrl+Alt+V"},
                           {"Strg+Alt+L", "Ctrl+Alt+L"},
                           {"Strg+Alt+A", "Ctrl+Alt+A"},
                           {"Strg+Umschalt+F9", "Ctrl+Shift+F9"},
                           {"keine", ""}};

// Row 0 is the voice list, 1 to 3 are the sliders and 4 is the key, whose top is 10 + 4 * 32 =
// 138.
int RowTop(int row) { return layout::kVoiceFirstRowTop + row * layout::kVoiceRowSpacing; }

// Two pixels lower at the top and four less in height centre the label in its row: 20 of 24
// pixels.
Rect NameRect(int row) {
    return {layout::kLeft, RowTop(row) + 2, layout::kVoiceNameWidth, layout::kVoiceRowHeight - 4};
}

// Columns 0 to 2 start at 5, 110 and 215; the last button ends at 310, inside the window's 320.
Rect ButtonRect(int column) {
    return {layout::kLeft + column * layout::kVoiceButtonSpacing, layout::kVoiceButtonTop,
            layout::kVoiceButtonWidth, layout::kVoiceButtonHeight};
}

// Gives a reference into `choice`, used for reading and for writing, so it must not outlive that
// object. Everything but pitch and volume ends at the rate, so a further slider needs a case of
// its own.
std::optional<int>& ValueOf(speech::VoiceChoice& choice, std::int32_t parameter) {
    switch (parameter) {
        case SPEECH_PITCH: return choice.pitch;
        case SPEECH_VOLUME: return choice.volume;
        default: return choice.rate;
    }
}

// Controls in reading order, which is also their tab order.
void CreateVoiceControls(toolkit::Toolkit& tk, speech::SpeechLibrary& library,
                         const settings::Settings& settings, speech::VoiceChoice current) {
    // The two features are asked for separately, as a library may have one without the other.
    const bool voices = library.hasVoices();
    const bool parameters = library.hasParameters();

    tk.createControl(kWindow, {ids::kVoiceLabel, ControlKind::Label, NameRect(0), "Stimme:"});
    tk.createControl(
        kWindow, {ids::kVoiceList,
                  ControlKind::DropDownList,
                  {layout::kVoiceControlLeft, RowTop(0),
                   layout::kVoiceNumberLeft + layout::kVoiceNumberWidth - layout::kVoiceControlLeft,
                   layout::kVoiceRowHeight},
                  ""});
    tk.setComboDropDownHeight(ids::kVoiceList, layout::kVoiceListDropDownHeight);
    if (voices) {
        const std::vector<std::string> names = library.voices();
        tk.comboAddAll(ids::kVoiceList, names);
        // A name's place in the vector serves as its index in the list. If the current voice is
        // unset or not among the names, nothing is selected here.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (current.voice && names[i] == *current.voice)
                tk.comboSelect(ids::kVoiceList, static_cast<int>(i));
        tk.setAccessibleText(ids::kVoiceList, "Stimme", "");
    } else {
        tk.setEnabled(ids::kVoiceList, false);
        tk.setAccessibleText(ids::kVoiceList, "Stimme", kNoVoices);
    }

    // Row 0 is taken by the voice list; after the loop this is 4, the key's row.
    int row = 1;
    for (const SliderRow& r : kRows) {
        tk.createControl(kWindow,
                         {r.label, ControlKind::Label, NameRect(row), std::string(r.name) + ":"});
        tk.createControl(kWindow, {r.slider,
                                   ControlKind::Slider,
                                   {layout::kVoiceControlLeft, RowTop(row),
                                    layout::kVoiceSliderWidth, layout::kVoiceRowHeight},
                                   ""});
        tk.setSliderRange(r.slider, r.minimum, r.maximum);
        // A choice without a rate, for instance, puts the slider at 175.
        const int value = ValueOf(current, r.parameter).value_or(r.normal);
        tk.setSliderValue(r.slider, value);
        // Without parameters the number stays empty, so that the greyed slider's position is not
        // shown as a value in force.
        tk.createControl(kWindow, {r.number,
                                   ControlKind::Label,
                                   {layout::kVoiceNumberLeft, RowTop(row) + 2,
                                    layout::kVoiceNumberWidth, layout::kVoiceRowHeight - 4},
                                   parameters ? std::to_string(value) : std::string()});
        if (parameters) {
            tk.setAccessibleText(r.slider, r.name, r.description);
        } else {
            tk.setEnabled(r.slider, false);
            tk.setAccessibleText(r.slider, r.name, kNoParameters);
        }
        ++row;
    }

    // The desktop's key for the selection; one the file holds that is not
    // offered is shown as it stands, to be kept or replaced.
    tk.createControl(kWindow, {ids::kVoiceKeyLabel, ControlKind::Label, NameRect(row), "Taste:"});
    tk.createControl(
        kWindow, {ids::kVoiceKeyList,
                  ControlKind::DropDownList,
                  {layout::kVoiceControlLeft, RowTop(row),
                   layout::kVoiceNumberLeft + layout::kVoiceNumberWidth - layout::kVoiceControlLeft,
                   layout::kVoiceRowHeight},
                  ""});
    const std::string key = settings.value(kSelectionKey).value_or(kDefaultSelectionKey);
    int selected = -1;
    for (const KeyChoice& k : kKeys) {
        // The count before adding is the index the entry is about to get.
        if (key == k.portable) selected = tk.comboCount(ids::kVoiceKeyList);
        tk.comboAdd(ids::kVoiceKeyList, k.shown);
    }
    if (selected < 0) {
        // Comes after the five offered keys, at index 5, which Save recognises as outside the
        // table.
        selected = tk.comboCount(ids::kVoiceKeyList);
        tk.comboAdd(ids::kVoiceKeyList, key);
    }
    tk.comboSelect(ids::kVoiceKeyList, selected);
    tk.setAccessibleText(ids::kVoiceKeyList, "Taste zum Vorlesen der Auswahl",
                         "Liest den in einem beliebigen Programm markierten Text vor");

    tk.createControl(kWindow,
                     {ids::kVoiceProbeButton, ControlKind::PushButton, ButtonRect(0), "&Probe"});
    tk.setAccessibleText(ids::kVoiceProbeButton, "Probe anh\xF6ren",
                         std::string("Spricht: ") + kVoiceSample);
    tk.createControl(kWindow, {ids::kVoiceOkButton, ControlKind::PushButton, ButtonRect(1), "OK"});
    tk.createControl(
        kWindow, {ids::kVoiceCancelButton, ControlKind::PushButton, ButtonRect(2), "Abbrechen"});
    tk.setDefaultButton(kWindow, ids::kVoiceOkButton);
    // Escape is Abbrechen, as in any dialog of the desktop.
    tk.addControlShortcut(kWindow, toolkit::ShortcutKey::Escape, ids::kVoiceCancelButton);

    // The first control that can take the focus.
    tk.setFocus(voices       ? ids::kVoiceList
                : parameters ? ids::kVoiceRateSlider
                             : ids::kVoiceProbeButton);
}

// What the window shows, for each feature the library has; the rest unset.
speech::VoiceChoice ChosenInWindow(toolkit::Toolkit& tk, speech::SpeechLibrary& library) {
    // A field left unset means that nothing was chosen: with no entry selected the index is
    // negative and the voice stays unset instead of becoming an empty name.
    speech::VoiceChoice choice;
    if (library.hasVoices())
        if (const int at = tk.comboSelected(ids::kVoiceList); at >= 0)
            choice.voice = tk.comboText(ids::kVoiceList, at);
    if (library.hasParameters())
        for (const SliderRow& r : kRows) ValueOf(choice, r.parameter) = tk.sliderValue(r.slider);
    return choice;
}

// Gets the id of each control event that does not close the window; one that is no slider matches
// no row and changes nothing.
void ShowNumber(toolkit::Toolkit& tk, int slider) {
    for (const SliderRow& r : kRows)
        if (r.slider == slider) tk.setText(r.number, std::to_string(tk.sliderValue(slider)));
}

// Applies what the window shows without touching the settings, then speaks the sample. The library
// keeps these values afterwards, until OK confirms them or ShowVoiceDialog puts the earlier ones
// back.
void Probe(toolkit::Toolkit& tk, speech::SpeechLibrary& library) {
    speech::ApplyVoiceChoice(library, ChosenInWindow(tk, library));
    // The length is in bytes, without the closing zero; any result but 0 counts as a failure.
    if (library.PlaySpeech(kVoiceSample, static_cast<std::int32_t>(std::strlen(kVoiceSample))) != 0)
        status::WarnStatus(tk, "Die Probe konnte nicht gesprochen werden");
}

// Keeps two choices apart: `chosen` goes to the library, `saved` to the settings. With a library
// that has voices but no parameters, `saved` takes the window's voice and keeps the stored rate,
// pitch and volume.
void Save(toolkit::Toolkit& tk, speech::SpeechLibrary& library, settings::Settings& settings) {
    // What the library cannot set stays in the file as it was, for another
    // library that can.
    speech::VoiceChoice saved = speech::LoadVoiceChoice(settings);
    const speech::VoiceChoice chosen = ChosenInWindow(tk, library);
    if (library.hasVoices()) saved.voice = chosen.voice;
    if (library.hasParameters()) {
        saved.rate = chosen.rate;
        saved.pitch = chosen.pitch;
        saved.volume = chosen.volume;
    }
    // Applied whether or not the file can be written, so that the choice holds for this run, as
    // the warning below says.
    speech::ApplyVoiceChoice(library, chosen);
    // The key as chosen: an offered one by its portable name, else kept.
    const int key = tk.comboSelected(ids::kVoiceKeyList);
    // Indexes 0 to 4 are the offered keys; 5, the key kept from the file, and a negative index
    // leave the setting alone.
    if (key >= 0 && key < static_cast<int>(std::size(kKeys)))
        settings.setValue(kSelectionKey, kKeys[key].portable);
    // Comes after the key is set, as its result decides which message is shown for the whole
    // choice.
    if (speech::SaveVoiceChoice(settings, saved))
        status::ReportStatus(tk, "Stimme und Tempo gespeichert");
    else
        status::WarnStatus(tk,
                           "Stimme und Tempo gelten nur bis zum Beenden: die Einstellungsdatei "
                           "konnte nicht geschrieben werden");
}

}  // namespace

// Only a window that did not open is warned of here. Saving and cancelling both return 0, and Save
// gives its own report.
void VoiceDialogCommand(toolkit::Toolkit& toolkit, speech::SpeechLibrary& library,
                        settings::Settings& settings, const PostedHandler& onPosted) {
    if (ShowVoiceDialog(toolkit, library, settings, onPosted) != 0)
        status::WarnStatus(toolkit,
                           "Stimme und Tempo konnte nicht ge\xF6"
                           "ffnet werden");
}

// Returns 0 once the window is closed, saved or not, and -1 if it could not be opened, in which
// case the library is left as it was.
int ShowVoiceDialog(toolkit::Toolkit& toolkit, speech::SpeechLibrary& library,
                    settings::Settings& settings, const PostedHandler& onPosted) {
    if (!toolkit.openWindow({kWindow, "Stimme und Tempo", layout::kVoiceClientSize,
                             ids::kMainWindow, toolkit::WindowStyle::Dialog}))
        return -1;
    // Given back on cancelling, after any probe.
    const speech::VoiceChoice before = speech::CurrentVoiceChoice(library);
    CreateVoiceControls(toolkit, library, settings, before);

    bool saved = false;
    for (;;) {
        const toolkit::Event event = toolkit.waitEvent();
        // Speech goes on while the window is open: what it tells must arrive.
        if (event.kind == EventKind::Posted || event.kind == EventKind::Remote) {
            // Without a handler these events are dropped, not kept for later.
            if (onPosted) onPosted(event);
            continue;
        }
        // Counts as cancelling, since `saved` is still false.
        if (event.kind == EventKind::Close) break;  // of either window
        if (event.kind != EventKind::Control) continue;
        if (event.id == ids::kVoiceCancelButton) break;
        if (event.id == ids::kVoiceOkButton) {
            Save(toolkit, library, settings);
            // Set even if the file could not be written, so that the new choice is not taken back
            // below.
            saved = true;
            break;
        }
        if (event.id == ids::kVoiceProbeButton) Probe(toolkit, library);
        ShowNumber(toolkit, event.id);
    }

    // Matters after a probe, as moving a slider alone does not reach the library.
    if (!saved) speech::ApplyVoiceChoice(library, before);
    toolkit.closeWindow(kWindow);
    return 0;
}

}  // namespace vk::ui
