/*
 * Waits for the window's events and carries each out as a command on the shared Program.
 * RunEventLoop stores the event in program.current, DispatchEvent guards against running out of
 * memory, and DispatchKind picks the handler. Buttons, menus and requests from another start of
 * the program end in the same small helpers. These share the speech library, the reading state,
 * the places kept for files and the two background jobs, document load and audio export. While an
 * export runs, the speaking commands are turned away and Stop cancels it.
 */
#include <new>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/os/Environment.h"
#include "speech/KeywordExpansion.h"
#include "speech/SpeakInput.h"
#include "status/Status.h"
#include "templates/Templates.h"
#include "textfiles/TextFiles.h"
#include "ui/Information.h"
#include "ui/MainWindow.h"
#include "ui/VoiceDialog.h"

namespace vk::app {

using toolkit::EditCommand;
using toolkit::EventKind;

namespace {

// Quit ends the loop exactly as a close request does.
void Quit(Program& program) { program.current.kind = EventKind::Close; }

void ClearInput(Program& program) {
    toolkit::Toolkit& toolkit = program.toolkit;
    // An empty field gets a warning and leaves the current file as it is.
    if (toolkit.text(ids::kInputField).empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte");
        return;
    }
    toolkit.setText(ids::kInputField, "");
    // The emptied field no longer holds a file's text, so a place noted later must not go to that
    // file.
    program.places.setCurrent(std::nullopt);
    status::ReportStatus(toolkit, "Eingabefeld geleert");
}

// A template in place of the field's text: no file's text any more.
void ApplyTemplate(Program& program) {
    templates::ApplyTemplate(program.toolkit);
    program.places.setCurrent(std::nullopt);
}

// An empty field is passed over without a message, whereas ClearInput warns.
void SaveInputIfAny(toolkit::Toolkit& toolkit) {
    if (!toolkit.text(ids::kInputField).empty()) textfiles::SaveInput(toolkit);
}

// While an audio file is made the library takes no other call but the stop.
bool AudioFileBusy(Program& program) {
    // On true the warning is already shown, so the callers just return.
    if (!program.audioExport.running()) return false;
    status::WarnStatus(program.toolkit,
                       "Bitte warten: Die Audiodatei wird gespeichert (Esc bricht ab)");
    return true;
}

// The text to speak and the reading state belong to Program, so that pausing, stopping and the
// posted word events work on the same reading.
void Speak(Program& program) {
    if (AudioFileBusy(program)) return;
    speech::SpeakInput(program.toolkit, program.speech, program.textToSpeak, &program.reading);
}

void SpeakFromCursor(Program& program) {
    if (AudioFileBusy(program)) return;
    speech::SpeakFromCursor(program.toolkit, program.speech, program.textToSpeak, program.reading);
}

// The stop button, Escape and the menu: cancels a document being loaded or an
// audio file being made, or stops speech with the text cursor at the word
// heard last.
void Stop(Program& program) {
    // One stop ends one thing, the document load first, then the export, then speech. With a load
    // and an export both running, the second takes another stop.
    if (program.documentLoad.running()) {
        program.documentLoad.cancel();
        return;
    }
    if (program.audioExport.running()) {
        program.audioExport.cancel();
        return;
    }
    // Only a stop that yields a place is remembered; without one, the place kept for the file
    // stays as it was.
    if (const auto place = speech::StopReading(program.toolkit, program.speech, program.reading))
        program.places.rememberCurrent(*place);
}

// The clipboard's or the desktop's selected text into the input field, spoken.
void SpeakClipboard(Program& program, toolkit::ClipboardKind kind) {
    // Asked before the clipboard is read, so that a refused command leaves the input field
    // untouched.
    if (AudioFileBusy(program)) return;
    toolkit::Toolkit& tk = program.toolkit;
    const std::string text = tk.clipboardText(kind);
    // Text of nothing but spaces, tabs and line breaks counts as none, as does an empty clipboard.
    // The field keeps its content then.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
        status::WarnStatus(tk, kind == toolkit::ClipboardKind::Selection
                                   ? "Es ist kein Text markiert"
                                   : "Die Zwischenablage enth\xE4lt keinen Text");
        return;
    }
    tk.setText(ids::kInputField, text);  // one step of undo, as any replacement
    // The new text comes from no file; without this, a later stop would note its place for the
    // file shown before.
    program.places.setCurrent(std::nullopt);
    speech::SpeakInput(tk, program.speech, program.textToSpeak, &program.reading);
}

void PauseOrResume(Program& program) {
    if (AudioFileBusy(program)) return;
    speech::PauseOrResume(program.toolkit, program.speech, program.reading);
}

// Asks running() only after the command, so the reading that is under way ends only if an export
// really runs.
void SaveAudio(Program& program) {
    speech::SaveAudioCommand(program.toolkit, program.speech, program.audioExport);
    // The library ends what it spoke aloud to write the file.
    if (program.audioExport.running()) speech::EndReading(program.toolkit, program.reading);
}

// Sorts by the event's id and passes the whole event on, because progress and end messages of a
// job share one handler. Unknown ids are ignored.
void TakePosted(Program& program, const toolkit::Event& event) {
    switch (event.id) {
        case ids::kPostSpeechWord:
        case ids::kPostSpeechSentence:
        case ids::kPostSpeechEnd:
            // A file heard to its end starts from the beginning next time.
            if (speech::TakeSpeechEvent(program.toolkit, program.reading, event))
                program.places.forgetCurrent();
            break;
        case ids::kPostAudioProgress:
        case ids::kPostAudioDone:
            speech::TakeAudioEvent(program.toolkit, program.audioExport, event);
            break;
        case ids::kPostDocumentProgress:
        case ids::kPostDocumentDone:
            textfiles::TakeDocumentEvent(program.toolkit, program.documentLoad, event,
                                         &program.places);
            break;
        default: break;
    }
}

// What another start of the program asks: done as the window's own command.
void TakeRemote(Program& program, const toolkit::Event& event) {
    using toolkit::RemoteRequest;
    // The id comes as a plain number; one that matches no request does nothing.
    switch (static_cast<RemoteRequest>(event.id)) {
        case RemoteRequest::Open:
            // Open needs exactly one file. The check comes before the window is raised, so a
            // request without one does not bring it to the front.
            if (event.drop.files.size() != 1) break;
            program.toolkit.raiseWindow(ids::kMainWindow);
            // Takes the same way as a dropped file, with the same places and the same background
            // load.
            textfiles::OpenDroppedTextFile(program.toolkit, event.drop.files.front(),
                                           &program.places, &program.documentLoad);
            break;
        case RemoteRequest::Selection:
            SpeakClipboard(program, toolkit::ClipboardKind::Selection);
            break;
        case RemoteRequest::Clipboard:
            SpeakClipboard(program, toolkit::ClipboardKind::Clipboard);
            break;
        case RemoteRequest::Stop: Stop(program); break;
        case RemoteRequest::Pause: PauseOrResume(program); break;
    }
}

ui::PostedHandler PostedTo(Program& program) {
    return [&program](const toolkit::Event& event) {
        if (event.kind == toolkit::EventKind::Remote)
            TakeRemote(program, event);
        else
            TakePosted(program, event);
    };
}

void SaveAsTemplate(Program& program) {
    // The keyword expansion is passed in as a function, so the template code can apply it without
    // calling the speech code by name.
    templates::SaveAsTemplate(program.toolkit, program.templates, speech::ExpandKeywords);
}

void VoiceSettings(Program& program) {
    if (AudioFileBusy(program)) return;
    // Read before the dialog, which may change the settings, to compare with the value afterwards.
    const auto keyBefore = program.settings.value(ui::kSelectionKey);
    ui::VoiceDialogCommand(program.toolkit, program.speech, program.settings, PostedTo(program));
    // The key is grabbed again only if it changed, and only in a program that serves requests.
    if (program.servesRequests && program.settings.value(ui::kSelectionKey) != keyBefore)
        GrabSelectionKey(program);
    // Its sample took the place of what was spoken.
    speech::FollowOtherSpeech(program.toolkit, program.speech, program.reading);
}

// Editing commands act on the input field wherever the focus is.
void Edit(Program& program, EditCommand command) {
    program.toolkit.editCommand(ids::kInputField, command);
}

// The input field's own events need no action here: its text is read when a command needs it.
void DispatchControl(Program& program, int id) {
    switch (id) {
        case ids::kInputField: break;
        case ids::kTemplateBox: ApplyTemplate(program); break;
        case ids::kSpeakButton: Speak(program); break;
        case ids::kStopButton: Stop(program); break;
        default: break;
    }
}

// Several ids lead to one helper: the menu, the context menu and the Enter command all call Speak,
// so its check for a running export holds for each of them.
void DispatchCommand(Program& program, int id) {
    auto& tk = program.toolkit;
    switch (id) {
        // Only marks the event as Close. The switch in DispatchKind has already chosen its branch,
        // and the loop sees the mark after the dispatch.
        case ids::kCmdQuit: Quit(program); break;
        case ids::kCmdOpenTextFile:
            textfiles::OpenTextFileFromDialog(tk, &program.places, &program.documentLoad);
            break;
        case ids::kCmdInformation:
            ui::InformationCommand(tk, ui::DefaultOpenAddress(), os::programFolder(),
                                   PostedTo(program));
            break;
        case ids::kCmdDeleteAllTemplates:
            templates::DeleteAllTemplates(tk, program.templates);
            break;
        case ids::kCmdAddTemplate: SaveAsTemplate(program); break;
        case ids::kCmdClearInput: ClearInput(program); break;
        case ids::kCmdDeleteTemplate: templates::DeleteTemplate(tk, program.templates); break;
        case ids::kCmdSpeak: Speak(program); break;
        case ids::kCmdSaveInput: SaveInputIfAny(tk); break;
        case ids::kCtxClearInput: ClearInput(program); break;
        case ids::kCtxSpeak: Speak(program); break;
        case ids::kCtxAddTemplate: SaveAsTemplate(program); break;
        case ids::kCtxCut: Edit(program, EditCommand::Cut); break;
        case ids::kCtxCopy: Edit(program, EditCommand::Copy); break;
        case ids::kCtxPaste: Edit(program, EditCommand::Paste); break;
        case ids::kCtxSelectAll: Edit(program, EditCommand::SelectAll); break;
        case ids::kCmdKeywords: ui::ShowKeywordHelp(tk); break;
        case ids::kCmdSpeakEnter: Speak(program); break;
        case ids::kCmdPauseResume: PauseOrResume(program); break;
        case ids::kCmdSpeakFromCursor: SpeakFromCursor(program); break;
        case ids::kCmdStopSpeech: Stop(program); break;
        case ids::kCmdSaveAudio: SaveAudio(program); break;
        case ids::kCmdVoiceSettings: VoiceSettings(program); break;
        case ids::kCmdSpeakClipboard:
            // The menu reads only the clipboard; the desktop's selection is read on a request
            // through TakeRemote.
            SpeakClipboard(program, toolkit::ClipboardKind::Clipboard);
            break;
        default: break;
    }
}

void DispatchKind(Program& program) {
    switch (program.current.kind) {
        case EventKind::Control: DispatchControl(program, program.current.id); break;
        case EventKind::Menu: DispatchCommand(program, program.current.id); break;
        case EventKind::WindowDrop:
        case EventKind::ControlDrop:
            textfiles::HandleDrop(program.toolkit, program.current.drop, &program.places,
                                  &program.documentLoad);
            break;
        case EventKind::Size: ui::ResizeMainWindow(program.toolkit); break;
        // Nothing to do here, since RunEventLoop reads the kind itself.
        case EventKind::Close: break;
        case EventKind::Posted: TakePosted(program, program.current); break;
        case EventKind::Remote: TakeRemote(program, program.current); break;
        case EventKind::Other: break;
    }
}

}  // namespace

// Catches only std::bad_alloc; other exceptions pass through to the caller. A command cut short
// keeps the steps it had already done.
void DispatchEvent(Program& program) {
    // Running out of memory ends the command, never the program: what the user
    // typed and the templates stay, and the next event is taken as ever.
    try {
        DispatchKind(program);
    } catch (const std::bad_alloc&) {
        // Showing the warning may need memory too, hence a try of its own inside the handler.
        try {
            status::WarnStatus(program.toolkit,
                               "Nicht genug Speicher: der Befehl wurde abgebrochen");
        } catch (const std::bad_alloc&) {
            // Not even the warning fits; the program goes on all the same.
        }
    }
}

// The condition is tested after the dispatch, so that it sees both a real close request and the
// mark that Quit puts into program.current. The closing event itself is still dispatched once.
void RunEventLoop(Program& program) {
    do {
        program.current = program.toolkit.waitEvent();
        DispatchEvent(program);
    } while (program.current.kind != EventKind::Close);
}

}  // namespace vk::app
