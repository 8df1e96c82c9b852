#include <new>

#include "app/Program.h"
#include "ids/Ids.h"
#include "speech/KeywordExpansion.h"
#include "speech/SpeakInput.h"
#include "status/Status.h"
#include "templates/Templates.h"
#include "textfiles/TextFiles.h"
#include "ui/Information.h"
#include "ui/MainWindow.h"

namespace vk::app {

using toolkit::EditCommand;
using toolkit::EventKind;

namespace {

// Quit ends the loop exactly as a close request does.
void Quit(Program& program) { program.current.kind = EventKind::Close; }

void ClearInput(toolkit::Toolkit& toolkit) {
    if (toolkit.text(ids::kInputField).empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte");
        return;
    }
    toolkit.setText(ids::kInputField, "");
    status::ReportStatus(toolkit, "Eingabefeld geleert");
}

void SaveInputIfAny(toolkit::Toolkit& toolkit) {
    if (!toolkit.text(ids::kInputField).empty()) textfiles::SaveInput(toolkit);
}

void Speak(Program& program) {
    speech::SpeakInput(program.toolkit, program.speech, program.textToSpeak);
}

void SaveAsTemplate(Program& program) {
    templates::SaveAsTemplate(program.toolkit, program.templates, speech::ExpandKeywords);
}

// Editing commands act on the input field wherever the focus is.
void Edit(Program& program, EditCommand command) {
    program.toolkit.editCommand(ids::kInputField, command);
}

void DispatchControl(Program& program, int id) {
    auto& tk = program.toolkit;
    switch (id) {
        case ids::kInputField: break;
        case ids::kTemplateBox: templates::ApplyTemplate(tk); break;
        case ids::kSpeakButton: Speak(program); break;
        case ids::kStopButton: speech::StopCommand(program.speech); break;
        default: break;
    }
}

void DispatchCommand(Program& program, int id) {
    auto& tk = program.toolkit;
    switch (id) {
        case ids::kCmdQuit: Quit(program); break;
        case ids::kCmdOpenTextFile: textfiles::OpenTextFileFromDialog(tk); break;
        case ids::kCmdInformation: ui::InformationCommand(tk); break;
        case ids::kCmdDeleteAllTemplates:
            templates::DeleteAllTemplates(tk, program.templates);
            break;
        case ids::kCmdAddTemplate: SaveAsTemplate(program); break;
        case ids::kCmdClearInput: ClearInput(tk); break;
        case ids::kCmdDeleteTemplate: templates::DeleteTemplate(tk, program.templates); break;
        case ids::kCmdSpeak: Speak(program); break;
        case ids::kCmdSaveInput: SaveInputIfAny(tk); break;
        case ids::kCtxClearInput: ClearInput(tk); break;
        case ids::kCtxSpeak: Speak(program); break;
        case ids::kCtxAddTemplate: SaveAsTemplate(program); break;
        case ids::kCtxCut: Edit(program, EditCommand::Cut); break;
        case ids::kCtxCopy: Edit(program, EditCommand::Copy); break;
        case ids::kCtxPaste: Edit(program, EditCommand::Paste); break;
        case ids::kCtxSelectAll: Edit(program, EditCommand::SelectAll); break;
        case ids::kCmdKeywords: ui::ShowKeywordHelp(tk); break;
        case ids::kCmdSpeakEnter: Speak(program); break;
        default: break;
    }
}

void DispatchKind(Program& program) {
    switch (program.current.kind) {
        case EventKind::Control: DispatchControl(program, program.current.id); break;
        case EventKind::Menu: DispatchCommand(program, program.current.id); break;
        case EventKind::WindowDrop:
        case EventKind::ControlDrop:
            textfiles::HandleDrop(program.toolkit, program.current.drop);
            break;
        case EventKind::Size: ui::ResizeMainWindow(program.toolkit); break;
        case EventKind::Close: break;
        case EventKind::Posted: break;
        case EventKind::Other: break;
    }
}

}  // namespace

void DispatchEvent(Program& program) {
    // Running out of memory ends the command, never the program: what the user
    // typed and the templates stay, and the next event is taken as ever.
    try {
        DispatchKind(program);
    } catch (const std::bad_alloc&) {
        try {
            status::WarnStatus(program.toolkit,
                               "Nicht genug Speicher: der Befehl wurde abgebrochen");
        } catch (const std::bad_alloc&) {
            // Not even the warning fits; the program goes on all the same.
        }
    }
}

void RunEventLoop(Program& program) {
    do {
        program.current = program.toolkit.waitEvent();
        DispatchEvent(program);
    } while (program.current.kind != EventKind::Close);
}

}  // namespace vk::app
