#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "platform/toolkit/Toolkit.h"
#include "speech/SpeechLibrary.h"
#include "speech/SpokenText.h"

namespace vk::speech {

// What the program knows of the input's text that the library speaks, from
// the events the library tells (when it has them).
struct Reading {
    SpokenText spoken;      // where the spoken bytes stand in the input field
    std::int32_t text = 0;  // the library's number of that text; 0 for none
    bool speaking = false;  // it may still sound (no end told, no stop)
    bool paused = false;
    std::optional<std::size_t> lastHeard;  // the input offset of the word heard last
    toolkit::TextSpan sentence;            // the sentence heard now, in the input
};

// Speaks the input field's text with its keywords expanded. `textToSpeak`
// holds the text last handed to the library, unchanged until the next call.
// With `reading`, it learns where the spoken text stands in the field.
void SpeakInput(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak,
                Reading* reading = nullptr);

// The same for the input from the word the text cursor is in (or the next
// word, when it stands in blanks) to the end.
void SpeakFromCursor(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak,
                     Reading& reading);

// The stop button: StopSpeech and nothing else.
void StopCommand(SpeechLibrary& library);

// The stop button with the place kept: StopSpeech, the marks go, and the text
// cursor goes to the word heard last. Gives that place, if there was one.
std::optional<std::size_t> StopReading(toolkit::Toolkit& toolkit, SpeechLibrary& library,
                                       Reading& reading);

// "Pause" / "Fortsetzen": holds or resumes the output and says so.
void PauseOrResume(toolkit::Toolkit& toolkit, SpeechLibrary& library, Reading& reading);

// The library tells its events through this, on its own thread: each becomes
// a posted event of the toolkit (kPostSpeechWord, -Sentence, -End).
void ForwardSpeechEvents(toolkit::Toolkit& toolkit, SpeechLibrary& library);

// A posted speech event: marks the word heard (and its sentence) in the
// input field. True when it told the end of the input's text.
bool TakeSpeechEvent(toolkit::Toolkit& toolkit, Reading& reading, const toolkit::Event& event);

// After someone else's PlaySpeech (a sample of a voice): the input's text no
// longer sounds, and nothing is paused.
void FollowOtherSpeech(toolkit::Toolkit& toolkit, SpeechLibrary& library, Reading& reading);

// Speech into a file has ended what was spoken aloud: its marks go, and
// nothing is left to pause or to keep the place of.
void EndReading(toolkit::Toolkit& toolkit, Reading& reading);

// Greys the speech menu's items whose entry points the library lacks, each
// with the reason for a screen reader.
void ShowSpeechFeatures(toolkit::Toolkit& toolkit, SpeechLibrary& library);

}  // namespace vk::speech
