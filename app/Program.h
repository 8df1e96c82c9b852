#pragma once
#include <optional>
#include <string>

#include "platform/settings/Settings.h"
#include "platform/toolkit/Toolkit.h"
#include "speech/AudioExport.h"
#include "speech/SpeakInput.h"
#include "speech/SpeechLibrary.h"
#include "templates/Templates.h"
#include "textfiles/DocumentLoad.h"
#include "textfiles/Places.h"
#include "ui/MainWindow.h"

namespace vk::app {

// The program-wide state: the speech library's entry points, the input
// field's context-menu hook, the template box's defaults, the current event,
// the text to speak, where its speech is, the settings file with the places
// of text files, a document being loaded, and speech into an audio file.
struct Program {
    explicit Program(toolkit::Toolkit& tk) : toolkit(tk) {}
    toolkit::Toolkit& toolkit;
    speech::SpeechLibrary speech;
    ui::InputFieldHook inputFieldHook;
    templates::TemplateState templates;
    toolkit::Event current;
    std::string textToSpeak;
    speech::Reading reading;
    bool servesRequests = false;  // owns the name on the session bus, and the desktop's key
    settings::Settings settings;
    textfiles::Places places{settings};
    textfiles::DocumentLoad documentLoad;
    // Declared last: it is ended before what it uses goes.
    speech::AudioExport audioExport;
};

// Start-up, event loop and shutdown. Returns the exit status. A request of
// the command line (a Remote event: a file, the selection...) is taken as the
// first event, as if another start had handed it over.
int RunVokarion(toolkit::Toolkit& toolkit, const std::string& speechLibraryName,
                const std::optional<toolkit::Event>& firstRequest = std::nullopt);

// Runs until a dispatch leaves the current event at the close kind.
void RunEventLoop(Program& program);

// Takes the desktop's key for the selection as the settings file names it.
void GrabSelectionKey(Program& program);

// Hands the current event to its handler.
void DispatchEvent(Program& program);

}  // namespace vk::app
