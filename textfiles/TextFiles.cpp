#include "textfiles/TextFiles.h"

#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Environment.h"
#include "status/SaveWarning.h"
#include "status/Status.h"
#include "textfiles/TextFile.h"

namespace vk::textfiles {

namespace {

// Both dialogs alike: the home folder each time, one filter for text files.
toolkit::FileDialogSetup DialogSetup() {
    return {ids::kProductName, os::homeFolder(), "Textdatei (*.txt)", "*.txt"};
}

// What both ways of opening a text file do, once the file is named.
void LoadIntoInputField(toolkit::Toolkit& toolkit, const std::filesystem::path& name) {
    // The old text goes once the file is open, before it is read, so that
    // two books are never held at once.
    const std::optional<std::string> loaded =
        LoadTextFile(name, [&toolkit] { toolkit.setText(ids::kInputField, ""); });
    if (!loaded) return;  // cancelled, a folder, no access: nothing changes

    status::ReportStatus(toolkit,
                         "Datei ge\xF6"
                         "ffnet");
    toolkit.setText(ids::kInputField, *loaded);
}

}  // namespace

void OpenTextFileFromDialog(toolkit::Toolkit& toolkit) {
    LoadIntoInputField(toolkit, toolkit.openFileDialog(ids::kMainWindow, DialogSetup()));
}

void OpenDroppedTextFile(toolkit::Toolkit& toolkit, const std::filesystem::path& path) {
    LoadIntoInputField(toolkit, path);
}

void SaveInput(toolkit::Toolkit& toolkit) {
    std::filesystem::path name = toolkit.saveFileDialog(ids::kMainWindow, DialogSetup());
    if (name.empty()) return;
    name += ".txt";  // always, also after a name that already ends in it
    // A failed save leaves the old file whole and says why; a good one says
    // nothing.
    if (const os::WriteOutcome saved =
            os::WriteFileAtomically(name, toolkit.text(ids::kInputField));
        !saved)
        status::WarnSaveFailed(toolkit,
                               "Die Eingabe konnte nicht gespeichert werden: ", saved.error);
}

void HandleDrop(toolkit::Toolkit& toolkit, const toolkit::DropData& drop) {
    switch (drop.kind) {
        case toolkit::DropKind::Files:
            // Several files name no one file to open.
            if (drop.files.size() == 1) OpenDroppedTextFile(toolkit, drop.files.front());
            break;
        case toolkit::DropKind::Text: toolkit.setText(ids::kInputField, drop.text); break;
        case toolkit::DropKind::None: break;
    }
}

}  // namespace vk::textfiles
