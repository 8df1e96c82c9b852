#include "speech/SpeakInput.h"

#include <cstdint>
#include <limits>

#include "ids/Ids.h"
#include "platform/text/TextBuffer.h"
#include "speech/KeywordExpansion.h"
#include "status/Status.h"

namespace vk::speech {

void SpeakInput(toolkit::Toolkit& toolkit, SpeechLibrary& library, std::string& textToSpeak) {
    const std::string& input = toolkit.text(ids::kInputField);
    if (input.empty()) {
        status::WarnStatus(toolkit, "Im Eingabefeld befinden sich keine Inhalte zum Lesen");
        return;
    }
    std::string expanded = ExpandKeywords(input);
    if (expanded.empty()) {
        vk::text::clearForReuse(textToSpeak, input.size());
        textToSpeak.append(input);
    } else {
        textToSpeak = std::move(expanded);
    }

    // The library takes a 32-bit length; a text beyond that cannot be passed
    // whole, and a wrapped length would hand over a wrong one.
    if (textToSpeak.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return;
    const auto length = static_cast<std::int32_t>(textToSpeak.size());
    if (library.PlaySpeech(textToSpeak.c_str(), length) != 0) return;

    toolkit.setEnabled(ids::kStopButton, true);
    // Heard from the library at once; a screen reader must not read it over that.
    status::ReportStatus(toolkit,
                         "Sprachausgabe ausgef\xFC"
                         "hrt: ",
                         textToSpeak, toolkit::Announce::No);
}

void StopCommand(SpeechLibrary& library) { library.StopSpeech(); }

}  // namespace vk::speech
