#include "textfiles/TextFiles.h"

#include <new>
#include <string>

#include "documents/Document.h"
#include "documents/DocumentReaders.h"
#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Environment.h"
#include "platform/os/RegularFile.h"
#include "platform/text/Win1252.h"
#include "status/SaveWarning.h"
#include "status/Status.h"
#include "textfiles/TextFile.h"

namespace vk::textfiles {

namespace {

// Both dialogs alike: the home folder each time, one filter for text files.
toolkit::FileDialogSetup DialogSetup() {
    return {ids::kProductName, os::homeFolder(), "Textdatei (*.txt)", "*.txt", {}, {}};
}

// Opening offers the documents too, text files still first and chosen.
toolkit::FileDialogSetup OpenDialogSetup() {
    toolkit::FileDialogSetup setup = DialogSetup();
    setup.moreFilters = {
        {"Alle lesbaren Dokumente (*.txt *.pdf *.epub *.odt *.docx *.html *.htm *.xhtml)",
         "*.txt *.pdf *.epub *.odt *.docx *.html *.htm *.xhtml"},
        {"PDF-Dokument (*.pdf)", "*.pdf"},
        {"EPUB-Buch (*.epub)", "*.epub"},
        {"OpenDocument-Text (*.odt)", "*.odt"},
        {"Word-Dokument (*.docx)", "*.docx"},
        {"HTML-Seite (*.html *.htm *.xhtml)", "*.html *.htm *.xhtml"},
    };
    return setup;
}

// A file's name as the status line shows it.
std::string ShownName(const std::filesystem::path& name) {
    return text::utf8ToWin1252BestFit(name.filename().string());
}

// How far into the text a place is, in whole percent: a text file's lines are
// joined into one, so a line number would tell nothing.
std::size_t PercentOf(const std::string& text, std::size_t offset) {
    return text.empty() ? 0 : static_cast<std::size_t>(offset * 100.0 / text.size());
}

// The loaded text into the input field, reported as "Datei geöffnet"; with
// `places`, the file becomes the current one and comes back at its place.
void ShowLoaded(toolkit::Toolkit& toolkit, const std::filesystem::path& name,
                const std::string& text, Places* places) {
    std::optional<std::size_t> place;
    if (places) {
        places->setCurrent(IdentityOf(name));
        if (places->current()) place = places->find(*places->current());
        if (place && *place >= text.size()) place.reset();
    }
    if (place)
        status::ReportStatus(toolkit,
                             "Datei ge\xF6"
                             "ffnet, der Cursor steht an der zuletzt geh\xF6"
                             "rten Stelle (bei " +
                                 std::to_string(PercentOf(text, *place)) + " % des Textes)");
    else
        status::ReportStatus(toolkit,
                             "Datei ge\xF6"
                             "ffnet");
    toolkit.setText(ids::kInputField, text);
    if (place) toolkit.setCursorOffset(ids::kInputField, *place);
}

void ShowDocument(toolkit::Toolkit& toolkit, const LoadedDocument& document, Places* places) {
    if (document.cancelled) {
        status::ReportStatus(toolkit, "Laden des Dokuments abgebrochen");
    } else if (!document.ok) {
        status::WarnStatus(toolkit, document.reason + ": " + ShownName(document.path));
    } else {
        ShowLoaded(toolkit, document.path, document.text, places);
    }
}

void ReportProgress(toolkit::Toolkit& toolkit, long long percent) {
    // Told now and then; a screen reader would talk over the user.
    status::ReportStatus(toolkit,
                         "Dokument wird geladen: " + std::to_string(percent) + " % (Esc bricht ab)",
                         {}, toolkit::Announce::No);
}

// A document keeps the field's text until its own is there: one that cannot
// be read changes nothing.
void LoadDocument(toolkit::Toolkit& toolkit, documents::DocumentKind kind,
                  const std::filesystem::path& name, Places* places, DocumentLoad* load) {
    try {
        if (load == nullptr) {
            ShowDocument(toolkit, ReadDocumentForField(kind, name), places);
            return;
        }
        if (!load->start(toolkit, kind, name)) {
            status::WarnStatus(toolkit, "Bitte warten: Ein Dokument wird geladen (Esc bricht ab)");
            return;
        }
        // The stop button and Escape cancel it.
        toolkit.setEnabled(ids::kStopButton, true);
        ReportProgress(toolkit, 0);
    } catch (const std::bad_alloc&) {
        status::WarnStatus(toolkit, "Nicht genug Speicher zum Vorlesen: " + ShownName(name));
    }
}

// What both ways of opening a file do, once it is named. A file too large to
// be loaded, or one that runs the program out of memory, leaves the input
// field's text as it was and says so.
void LoadIntoInputField(toolkit::Toolkit& toolkit, const std::filesystem::path& name,
                        bool createMissing, Places* places, DocumentLoad* load) {
    if (name.empty()) return;
    // Documents by their content, whatever their name says; all else, also a
    // file not there yet, is a text file as ever.
    if (const documents::DocumentKind kind = documents::DetectDocumentFileThroughModule(name);
        kind != documents::DocumentKind::Text) {
        LoadDocument(toolkit, kind, name, places, load);
        return;
    }
    // The old text leaves the window once the file is open and its size is
    // checked, before it is read, so that two books are never held there at
    // once; its bytes stay here until the new text is in, to be put back.
    std::string previous;
    bool cleared = false;
    os::ReadOptions options;
    options.createMissing = createMissing;
    options.opened = [&] {
        previous = toolkit.text(ids::kInputField);
        toolkit.setText(ids::kInputField, "");
        cleared = true;
    };
    try {
        LoadedFile loaded = LoadTextFile(name, options);
        if (loaded.outcome == os::ReadOutcome::TooLarge) {
            if (cleared) toolkit.setText(ids::kInputField, previous);  // it grew while read
            status::WarnStatus(toolkit, "Datei zu gro\xDF zum Vorlesen: " + ShownName(name) + " (" +
                                            std::to_string(os::SizeInMiB(loaded.size)) +
                                            " MB, h\xF6"
                                            "chstens " +
                                            std::to_string(os::SizeInMiB(options.bound)) + " MB)");
            return;
        }
        if (!loaded.loaded()) return;  // cancelled, a folder, no access: nothing changes
        ShowLoaded(toolkit, name, loaded.text, places);
    } catch (const std::bad_alloc&) {
        // What was read is gone by now, which makes room for the old text.
        if (cleared) toolkit.setText(ids::kInputField, previous);
        status::WarnStatus(toolkit, "Nicht genug Speicher zum Vorlesen: " + ShownName(name));
    }
}

}  // namespace

void OpenTextFileFromDialog(toolkit::Toolkit& toolkit, Places* places, DocumentLoad* load) {
    // A new name typed into the dialog is created empty, as ever.
    LoadIntoInputField(toolkit, toolkit.openFileDialog(ids::kMainWindow, OpenDialogSetup()), true,
                       places, load);
}

void OpenDroppedTextFile(toolkit::Toolkit& toolkit, const std::filesystem::path& path,
                         Places* places, DocumentLoad* load) {
    // A dropped name is only ever read: one that names no file (a file moved
    // away meanwhile, a name garbled on its way) is not created.
    LoadIntoInputField(toolkit, path, false, places, load);
}

void TakeDocumentEvent(toolkit::Toolkit& toolkit, DocumentLoad& load, const toolkit::Event& event,
                       Places* places) {
    if (!load.running()) return;
    if (event.id == ids::kPostDocumentProgress) {
        if (!load.cancelled()) ReportProgress(toolkit, event.values[0]);
        return;
    }
    if (event.id != ids::kPostDocumentDone) return;
    try {
        ShowDocument(toolkit, load.finish(), places);
    } catch (const std::bad_alloc&) {
        status::WarnStatus(toolkit, "Nicht genug Speicher zum Vorlesen des Dokuments");
    }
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

void HandleDrop(toolkit::Toolkit& toolkit, const toolkit::DropData& drop, Places* places,
                DocumentLoad* load) {
    switch (drop.kind) {
        case toolkit::DropKind::Files:
            // Several files name no one file to open.
            if (drop.files.size() == 1)
                OpenDroppedTextFile(toolkit, drop.files.front(), places, load);
            break;
        case toolkit::DropKind::Text:
            toolkit.setText(ids::kInputField, drop.text);
            if (places) places->setCurrent(std::nullopt);
            break;
        case toolkit::DropKind::None: break;
    }
}

}  // namespace vk::textfiles
