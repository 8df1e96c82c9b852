/*
 * Keeps the template box and the template file in step and carries out the template commands. The
 * box is the working copy: default templates stand at its front, the user's behind them, and
 * TemplateState remembers where the line runs. AddDefaultTemplates has to come first, on an empty
 * box, and LoadTemplates then appends the file's entries. Each change is made in the box and
 * followed by SaveTemplates, which writes the user's part anew; its outcome decides between a
 * report and a warning.
 */
#include "templates/Templates.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/os/Clock.h"
#include "platform/os/Environment.h"
#include "platform/os/RegularFile.h"
#include "platform/text/DateMask.h"
#include "platform/text/Win1252.h"
#include "status/SaveWarning.h"
#include "status/Status.h"
#include "templates/TemplateFile.h"

namespace vk::templates {

namespace {

constexpr int kBox = ids::kTemplateBox;

// Said in place of a command's report when the template file could not be
// written; the box keeps the change for this run.
constexpr std::string_view kNotSaved = "Die Vorlagen konnten nicht gespeichert werden: ";

// Empty when nothing is selected, which callers cannot tell from an empty entry.
std::string selectedText(toolkit::Toolkit& toolkit) {
    const int selected = toolkit.comboSelected(kBox);
    return selected >= 0 ? toolkit.comboText(kBox, selected) : std::string();
}

}  // namespace

void AddDefaultTemplates(toolkit::Toolkit& toolkit, TemplateState& state) {
    const os::LocalTime now = os::localTime();
    toolkit.comboAdd(kBox, "Hallo, mein Name ist " + os::userName() + ".");
    toolkit.comboAdd(kBox, "Heute ist der " + text::formatDate("%dd.%mm.%yyyy", now) + ".");
    toolkit.comboAdd(kBox, "Es ist " + text::formatDate("%hh:%ii", now) + ".");
    toolkit.comboSelect(kBox, 0);
    // Every entry below this index is left out of the file. Taken after the file was loaded, the
    // count would include the user's templates and they would not be saved.
    state.defaultsAtFront = toolkit.comboCount(kBox);  // the box is new and held nothing before
}

void LoadTemplates(toolkit::Toolkit& toolkit) {
    TemplateState state;
    LoadTemplates(toolkit, state);
}

void LoadTemplates(toolkit::Toolkit& toolkit, TemplateState& state) {
    // What a save killed midway left beside the file goes first.
    os::RemoveStaleTemporaries(TemplateFilePath(os::homeFolder()).parent_path());
    const std::filesystem::path path = TemplateFilePath(os::homeFolder());
    // The status line takes Windows-1252, so the name is converted before it goes into a message.
    const std::string name = text::utf8ToWin1252BestFit(path.filename().string());
    // Remembered so that a load broken off by lack of memory can be undone down to the entries
    // that were there before.
    const int before = toolkit.comboCount(kBox);
    // A file too large for memory shows none of its templates, says so, and
    // stays as it is (SaveTemplates); start-up goes on either way.
    try {
        os::FileRead read;
        const std::optional<std::string> bytes = ReadTemplateFile(path, &read);
        if (read.outcome == os::ReadOutcome::TooLarge) {
            // The literal is split after \xF6 because a hex escape takes in every hex digit that
            // follows, and the "c" of "chstens" is one.
            status::WarnStatus(toolkit,
                               "Vorlagendatei zu gro\xDF, keine Vorlagen geladen: " + name + " (" +
                                   std::to_string(os::SizeInMiB(read.size)) +
                                   " MB, h\xF6"
                                   "chstens " +
                                   std::to_string(os::SizeInMiB(os::LoadBound())) + " MB)");
            // keepFile is not needed here: SaveTemplates measures the file itself and leaves one
            // over the bound alone.
            return;
        }
        // Other failures to read pass without a warning, and the box keeps what it had.
        if (!bytes) return;
        // In one step: a file may hold a million templates.
        toolkit.comboAddAll(kBox, ParseTemplates(*bytes));
    } catch (const std::bad_alloc&) {
        // All of the file's templates or none.
        for (int count = toolkit.comboCount(kBox); count > before; --count)
            toolkit.comboRemove(kBox, count - 1);
        // This file may be within the size bound, so its size alone would not stop SaveTemplates
        // from replacing it with a box that lacks its templates.
        state.keepFile = true;
        status::WarnStatus(toolkit, "Nicht genug Speicher, keine Vorlagen geladen: " + name);
    }
}

// Writes the whole user part each time. The file is left alone when its templates never reached
// the box, and the outcome then carries an error like any failed write.
os::WriteOutcome SaveTemplates(toolkit::Toolkit& toolkit, const TemplateState& state) {
    const int count = toolkit.comboCount(kBox);
    std::vector<std::string> user;
    // With three defaults in a box of five, positions 3 and 4 are saved. The clamp keeps the start
    // within the box should the count not match it.
    for (int position = std::clamp(state.defaultsAtFront, 0, count); position < count; ++position)
        user.push_back(toolkit.comboText(kBox, position));
    // A file too large to have been loaded keeps its templates.
    if (state.keepFile || TemplateFileTooLarge(TemplateFilePath(os::homeFolder())))
        return os::WriteOutcome{os::kTooLargeToReplace};
    // A failed save keeps the old file.
    return WriteTemplateFile(TemplateFilePath(os::homeFolder()), user);
}

// With nothing selected this empties the input field.
void ApplyTemplate(toolkit::Toolkit& toolkit) {
    toolkit.setText(ids::kInputField, selectedText(toolkit));
}

void SaveAsTemplate(toolkit::Toolkit& toolkit, const TemplateState& state,
                    const KeywordExpander& expand) {
    std::string input = toolkit.text(ids::kInputField);
    if (input.empty()) {
        status::WarnStatus(toolkit,
                           "Es befinden sich keine Inhalte im Eingabefeld, um eine Vorlage zu "
                           "erstellen");
        return;
    }
    // Compared before expansion, byte for byte, with every entry.
    for (int position = 0, count = toolkit.comboCount(kBox); position < count; ++position) {
        // The default templates are compared as well, so a copy of one is refused.
        if (toolkit.comboText(kBox, position) == input) {
            toolkit.messageBox(
                ids::kMainWindow, ids::kProductTitle,
                "Die Vorlage ist bereits vorhanden. Bitte w\xE4hlen Sie einen anderen Text",
                toolkit::MessageIcon::Error);
            return;
        }
    }
    // Without an expander, or when it returns nothing, the input is stored as typed.
    const std::string expanded = expand ? expand(input) : std::string();
    if (!expanded.empty()) {
        toolkit.setText(ids::kInputField, expanded);
        // Read back from the field, so that the stored template is what the field now holds.
        input = toolkit.text(ids::kInputField);
    }
    // New entries go to the end, behind the defaults, so defaultsAtFront stays right.
    toolkit.comboAdd(kBox, input);
    const os::WriteOutcome saved = SaveTemplates(toolkit, state);
    // Selected whether or not the save worked, as the entry stays in the box.
    toolkit.comboSelect(kBox, toolkit.comboCount(kBox) - 1);
    if (!saved) return status::WarnSaveFailed(toolkit, kNotSaved, saved.error);
    status::ReportStatus(toolkit, "Neue Vorlage eingef\xFCgt: ", input);
}

void DeleteTemplate(toolkit::Toolkit& toolkit, TemplateState& state) {
    const int selected = toolkit.comboSelected(kBox);
    // Fetched before the removal; afterwards the index would mean another entry or none.
    const std::string removed = selectedText(toolkit);
    if (selected >= 0) {
        toolkit.comboRemove(kBox, selected);
        // Removing a default moves the line up. With three defaults, deleting entry 1 leaves 2; an
        // unchanged 3 would keep the first user template out of the file.
        if (selected < state.defaultsAtFront) --state.defaultsAtFront;
    }
    if (toolkit.comboCount(kBox) > 0) toolkit.comboSelect(kBox, 0);
    // Runs after the count is corrected, since SaveTemplates goes by it. It also runs when nothing
    // was selected.
    if (const os::WriteOutcome saved = SaveTemplates(toolkit, state); !saved)
        return status::WarnSaveFailed(toolkit, kNotSaved, saved.error);
    status::ReportStatus(toolkit, "Vorlage gel\xF6scht: ", removed);
}

void DeleteAllTemplates(toolkit::Toolkit& toolkit, TemplateState& state) {
    if (toolkit.comboCount(kBox) == 0) {
        status::WarnStatus(toolkit, "Ex existieren keine Vorlagen");
        return;
    }
    // Only informs: no answer is read, and the deletion follows. The literal is split before
    // "chsten" to end the hex escape.
    toolkit.messageBox(ids::kMainWindow, ids::kProductName,
                       "Es werden nur die Vorlagen gel\xF6scht, die Sie hinzugef\xFCgt haben. Die "
                       "Standardvorlagen werden beim n\xE4"
                       "chsten Programmstart wieder erstellt.",
                       toolkit::MessageIcon::Information);
    toolkit.comboClear(kBox);
    // The box is empty, so templates added from now on start at index 0 and must be saved from
    // there.
    state.defaultsAtFront = 0;
    toolkit.setText(ids::kInputField, "");
    // No entries are left, so a successful save leaves an empty file.
    if (const os::WriteOutcome saved = SaveTemplates(toolkit, state); !saved)
        return status::WarnSaveFailed(toolkit, kNotSaved, saved.error);
    status::ReportStatus(toolkit, "Alle Vorlagen gel\xF6scht");
}

}  // namespace vk::templates
