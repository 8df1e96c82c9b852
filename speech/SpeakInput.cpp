#include "speech/SpeakInput.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

#include "ids/Ids.h"
#include "platform/text/TextBuffer.h"
#include "speech/KeywordExpansion.h"
#include "status/Status.h"

namespace vk::speech {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The pause item says what it will do.
void ShowPauseState(toolkit::Toolkit& toolkit, bool paused) {
    toolkit.setMenuItemText(ids::kCmdPauseResume, paused ? "&Fortsetzen" : "&Pause");
}

void ForgetText(toolkit::Toolkit& toolkit, Reading& reading) {
    if (reading.text != 0) toolkit.setTextMarks(ids::kInputField, {}, {});
    if (reading.paused) ShowPauseState(toolkit, false);
    reading.text = 0;
    reading.speaking = false;
    reading.paused = false;
    reading.lastHeard.reset();
    reading.sentence = {};
}

// Speaks the input from `start` on (a place in `input`, the field's text).
void SpeakPart(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak,
               Reading* reading, const std::string& input, std::size_t start) {
    const std::string_view part = std::string_view(input).substr(start);
    std::vector<Replacement> replaced;
    std::string expanded = ExpandKeywordsTracked(part, replaced);
    if (expanded.empty()) {
        vk::text::clearForReuse(textToSpeak, part.size());
        textToSpeak.append(part);
    } else {
        textToSpeak = std::move(expanded);
    }

    // The library takes a 32-bit length; a text beyond that cannot be passed
    // whole, and a wrapped length would hand over a wrong one.
    if (textToSpeak.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return;
    const auto length = static_cast<std::int32_t>(textToSpeak.size());
    if (library.PlaySpeech(textToSpeak.c_str(), length) != 0) return;

    if (reading) {
        ForgetText(toolkit, *reading);
        reading->spoken.reset(start, std::move(replaced));
        reading->text = library.textsTaken();
        reading->speaking = true;
    }
    toolkit.setEnabled(ids::kStopButton, true);
    // Heard from the library at once; a screen reader must not read it over that.
    status::ReportStatus(toolkit,
                         "Sprachausgabe ausgef\xFC"
                         "hrt: ",
                         textToSpeak, toolkit::Announce::No);
}

// The speech library's thread: nothing but handing the event over.
void OnSpeechEvent(const SpeechEvent* event, void* context) noexcept {
    constexpr std::size_t kKnown = offsetof(SpeechEvent, length) + sizeof(std::int32_t);
    if (!event || !context || event->size < static_cast<std::int32_t>(kKnown)) return;
    int id = 0;
    switch (event->kind) {
        case SPEECH_EVENT_WORD: id = ids::kPostSpeechWord; break;
        case SPEECH_EVENT_SENTENCE: id = ids::kPostSpeechSentence; break;
        case SPEECH_EVENT_END: id = ids::kPostSpeechEnd; break;
        default: return;
    }
    toolkit::Event posted;
    posted.id = id;
    posted.values = {event->text, event->offset, event->length};
    try {
        static_cast<toolkit::Toolkit*>(context)->postEvent(std::move(posted));
    } catch (...) {
        // Out of memory: one mark fewer, never an exception into the library.
    }
}

toolkit::TextSpan InputSpan(const Reading& reading, const toolkit::Event& event) {
    const auto offset = static_cast<std::size_t>(std::max<std::int64_t>(event.values[1], 0));
    const auto length = static_cast<std::size_t>(std::max<std::int64_t>(event.values[2], 0));
    return reading.spoken.toInput(offset, length);
}

}  // namespace

void SpeakInput(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak,
                Reading* reading) {
    const std::string& input = toolkit.text(ids::kInputField);
    if (input.empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte zum Lesen");
        return;
    }
    SpeakPart(toolkit, library, textToSpeak, reading, input, 0);
}

void SpeakFromCursor(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak,
                     Reading& reading) {
    const std::string& input = toolkit.text(ids::kInputField);
    if (input.empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte zum Lesen");
        return;
    }
    // Back to the start of the cursor's word; from blanks on to the next word.
    std::size_t start = std::min(toolkit.cursorOffset(ids::kInputField), input.size());
    while (start > 0 && !IsBlank(input[start - 1])) --start;
    while (start < input.size() && IsBlank(input[start])) ++start;
    if (start == input.size()) {
        status::WarnStatus(toolkit, "Hinter dem Cursor steht nichts mehr zum Lesen");
        return;
    }
    SpeakPart(toolkit, library, textToSpeak, &reading, input, start);
}

void StopCommand(SpeechLibrary& library) { library.StopSpeech(); }

std::optional<std::size_t> StopReading(toolkit::Toolkit& toolkit, SpeechLibrary& library,
                                       Reading& reading) {
    library.StopSpeech();
    std::optional<std::size_t> place;
    if (reading.speaking && reading.lastHeard) {
        place = reading.lastHeard;
        toolkit.setCursorOffset(ids::kInputField, *place);
    }
    ForgetText(toolkit, reading);
    return place;
}

void PauseOrResume(toolkit::Toolkit& toolkit, SpeechLibrary& library, Reading& reading) {
    if (!library.canPause()) return;
    if (reading.paused) {
        if (!library.ResumeSpeech()) {
            status::WarnStatus(toolkit, "Die Sprachausgabe konnte nicht fortgesetzt werden");
            return;
        }
        reading.paused = false;
        ShowPauseState(toolkit, false);
        status::ReportStatus(toolkit, "Sprachausgabe fortgesetzt");
        return;
    }
    if (!reading.speaking) {
        status::WarnStatus(toolkit, "Es wird gerade nichts vorgelesen");
        return;
    }
    if (!library.PauseSpeech()) {
        status::WarnStatus(toolkit, "Die Sprachausgabe konnte nicht angehalten werden");
        return;
    }
    reading.paused = true;
    ShowPauseState(toolkit, true);
    status::ReportStatus(toolkit, "Sprachausgabe angehalten");
}

void ForwardSpeechEvents(toolkit::Toolkit& toolkit, SpeechLibrary& library) {
    if (library.hasEvents()) library.SetSpeechEventCallback(OnSpeechEvent, &toolkit);
}

bool TakeSpeechEvent(toolkit::Toolkit& toolkit, Reading& reading, const toolkit::Event& event) {
    // A stopped or replaced text may still have events on their way.
    if (reading.text == 0 || event.values[0] != reading.text) return false;
    switch (event.id) {
        case ids::kPostSpeechWord: {
            const toolkit::TextSpan word = InputSpan(reading, event);
            reading.lastHeard = word.offset;
            toolkit.setTextMarks(ids::kInputField, word, reading.sentence);
            return false;
        }
        // Marked with its first word, which the library tells right after.
        case ids::kPostSpeechSentence: reading.sentence = InputSpan(reading, event); return false;
        case ids::kPostSpeechEnd: ForgetText(toolkit, reading); return true;
        default: return false;
    }
}

void FollowOtherSpeech(toolkit::Toolkit& toolkit, SpeechLibrary& library, Reading& reading) {
    if (reading.text != 0 && library.textsTaken() != reading.text) ForgetText(toolkit, reading);
}

void EndReading(toolkit::Toolkit& toolkit, Reading& reading) { ForgetText(toolkit, reading); }

void ShowSpeechFeatures(toolkit::Toolkit& toolkit, SpeechLibrary& library) {
    const struct {
        int command;
        bool offered;
        const char* reason;
    } features[] = {
        {ids::kCmdPauseResume, library.canPause(),
         "Nicht verf\xFC"
         "gbar: Die Speech-Bibliothek kann die Sprachausgabe nicht anhalten "
         "(ihr fehlen PauseSpeech und ResumeSpeech)."},
        {ids::kCmdSaveAudio, library.canSpeakToFile(),
         "Nicht verf\xFC"
         "gbar: Die Speech-Bibliothek kann keine Audiodateien schreiben "
         "(ihr fehlt SpeakToFile)."},
        {ids::kCmdVoiceSettings, library.hasVoices() || library.hasParameters(),
         "Nicht verf\xFC"
         "gbar: Die Speech-Bibliothek bietet weder Stimmen noch Tempo an "
         "(ihr fehlen GetSpeechVoices und SetSpeechParameter)."},
    };
    for (const auto& feature : features) {
        toolkit.setMenuItemEnabled(feature.command, feature.offered);
        toolkit.setMenuItemDescription(feature.command, feature.offered ? "" : feature.reason);
    }
}

}  // namespace vk::speech
