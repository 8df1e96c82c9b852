#pragma once
#include <string>

#include "platform/toolkit/Toolkit.h"
#include "speech/SpeechLibrary.h"

namespace vk::speech {

// Speaks the input field's text with its keywords expanded. `textToSpeak`
// holds the text last handed to the library, unchanged until the next call.
void SpeakInput(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak);

// The stop button: StopSpeech and nothing else.
void StopCommand(SpeechLibrary& library);

}  // namespace vk::speech
