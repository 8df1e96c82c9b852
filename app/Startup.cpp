#include <cstdio>
#include <string>

#include "app/Program.h"
#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/image/PngImage.h"
#include "platform/os/Clock.h"
#include "platform/text/DateMask.h"
#include "resources/Resources.h"
#include "templates/Templates.h"

namespace vk::app {

namespace {

// Handed to the library at start-up and left untouched for the whole run.
const std::string kWelcomeText = std::string("Willkommen in ") + ids::kProductTitle + ".";

// Start-up failures: the sentence, then the date and time of the moment the
// box is shown.
void ShowStartupError(toolkit::Toolkit& toolkit, int owner, const std::string& sentence) {
    toolkit.messageBox(owner, ids::kProductName,
                       sentence + text::formatDate("%dd.%mm.%yyyy %hh:%ii", os::localTime()),
                       toolkit::MessageIcon::Error);
}

void AddPicture(toolkit::Toolkit& toolkit, int id, std::span<const std::uint8_t> png,
                bool doubleSize = false) {
    image::PngResult decoded = image::decodePng(png);
    if (!decoded.ok) {
        std::fprintf(stderr, "vokarion: Bild %d: %s\n", id, decoded.error.c_str());
        return;
    }
    if (doubleSize)
        toolkit.addDoubleSizeImage(id, decoded.image);
    else
        toolkit.addImage(id, decoded.image);
}

// Why InitSpeech counts as failed, for standard error (UTF-8).
const char* InitFailure(const speech::SpeechLibrary& speech) {
    if (!speech.isOpen()) return "InitSpeech fehlt, da die Speech-Bibliothek nicht geladen ist";
    if (!speech.hasInitSpeech()) return "der Speech-Bibliothek fehlt der Einsprungpunkt InitSpeech";
    return "InitSpeech der Speech-Bibliothek meldete einen Fehler (0)";
}

}  // namespace

int RunVokarion(toolkit::Toolkit& toolkit, const std::string& speechLibraryName) {
    Program program(toolkit);

    // The toolkit. Without it there is no way to tell the user anything.
    // What goes to standard error is UTF-8, unlike the program's own texts.
    if (!toolkit.init()) {
        std::fputs("vokarion: die Oberfläche konnte nicht gestartet werden\n", stderr);
        return 1;
    }

    // The button pictures and the status icons.
    AddPicture(toolkit, ids::kImageSpeak, resources::speakButtonPng());
    AddPicture(toolkit, ids::kImageStop, resources::stopButtonPng());
    // The same at twice the size, sharp on a screen scaled by 2.
    AddPicture(toolkit, ids::kImageSpeak, resources::speakButtonPng2x(), true);
    AddPicture(toolkit, ids::kImageStop, resources::stopButtonPng2x(), true);
    toolkit.addIconImage(ids::kImageWarning, resources::warningIcon());
    toolkit.addIconImage(ids::kImageReport, resources::reportIcon());

    // The speech library; start-up goes on without it.
    if (!program.speech.open(speechLibraryName)) {
        std::fprintf(stderr,
                     "vokarion: die Speech-Bibliothek %s konnte nicht geöffnet werden: %s\n",
                     speechLibraryName.c_str(), program.speech.openFailure().c_str());
        ShowStartupError(toolkit, -1,
                         "Die Speech-Bibliothek konnte nicht ge\xF6"
                         "ffnet werden.\r\r");
    }

    // Context menu, main window, input field hook.
    ui::CreateContextMenu(toolkit);
    ui::CreateMainWindow(toolkit, program.templates);
    program.inputFieldHook.install(toolkit);

    // Speech must be ready, or the program ends (without DeInitSpeech).
    if (program.speech.InitSpeech() == 0) {
        std::fprintf(stderr, "vokarion: %s\n", InitFailure(program.speech));
        ShowStartupError(toolkit, ids::kMainWindow,
                         "Die Initialisierung der Speech-Bibliothek schlug fehl\r\r");
    } else {
        // The welcome text as it stands: no expansion, no status.
        program.speech.PlaySpeech(kWelcomeText.c_str(),
                                  static_cast<std::int32_t>(kWelcomeText.size()));

        // The user's templates, then the event loop.
        templates::LoadTemplates(toolkit, program.templates);
        RunEventLoop(program);

        // Output may still run; no StopSpeech first.
        program.speech.DeInitSpeech();
    }

    // Release the library and the toolkit; exit status 0 on both paths.
    program.speech.release();
    toolkit.release();
    return 0;
}

}  // namespace vk::app
