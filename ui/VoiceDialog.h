#pragma once
#include <functional>

#include "platform/settings/Settings.h"
#include "platform/toolkit/Toolkit.h"
#include "speech/SpeechLibrary.h"
#include "ui/PostedHandler.h"

namespace vk::ui {

// The menu item's text of the command that opens the window.
inline constexpr const char* kVoiceCommandText = "&Stimme und Tempo...";
// The desktop's key that reads the selection, in the settings file in Qt's
// portable form ("Ctrl+Alt+V"; empty: none).
inline constexpr const char* kSelectionKey = "Tasten/Auswahl";
inline constexpr const char* kDefaultSelectionKey = "Ctrl+Alt+V";
// What "Probe" speaks.
inline constexpr const char* kVoiceSample = "Dies ist eine Probe der gew\xE4hlten Stimme.";

// kCmdVoiceSettings: shows the voice window until it is closed. OK saves the
// choice to the settings file and applies it, with a report (a warning when
// the file could not be written); Abbrechen, the window's close and Escape
// give the library back what it had. A warning when the window cannot open.
void VoiceDialogCommand(toolkit::Toolkit& toolkit, speech::SpeechLibrary& library,
                        settings::Settings& settings, const PostedHandler& onPosted);

// Opens window 2 and runs its own event loop, which takes every event of the
// program: posted ones go to `onPosted`, the window's own are acted on, a
// close request of either window cancels, everything else is dropped.
// Returns 0 once the window is closed again, -1 when it could not be opened.
int ShowVoiceDialog(toolkit::Toolkit& toolkit, speech::SpeechLibrary& library,
                    settings::Settings& settings, const PostedHandler& onPosted);

}  // namespace vk::ui
