#include <cstdio>
#include <string>
#include <utility>

#include "app/Program.h"
#include "ids/Ids.h"
#include "ids/Version.h"
#include "platform/image/PngImage.h"
#include "platform/os/Clock.h"
#include "platform/text/DateMask.h"
#include "platform/text/Win1252.h"
#include "resources/Resources.h"
#include "speech/VoiceSettings.h"
#include "status/Status.h"
#include "templates/Templates.h"
#include "ui/VoiceDialog.h"

namespace vk::app {

namespace {

// Handed to the library at start-up and left untouched for the whole run.
const std::string kWelcomeText = std::string("Willkommen in ") + ids::kProductTitle + ".";

// Start-up failures: the sentence, then the date and time of the moment the
// box is shown; below them why (the reason, Windows-1252) and what to try. A
// start from the desktop's menu shows no standard error, so the box tells it.
void ShowStartupError(toolkit::Toolkit& toolkit, int owner, const std::string& sentence,
                      const std::string& reason, const char* remedy) {
    std::string text = sentence + text::formatDate("%dd.%mm.%yyyy %hh:%ii", os::localTime());
    if (!reason.empty()) text.append("\r\rGrund: ").append(reason);
    text.append("\r\r").append(remedy);
    toolkit.messageBox(owner, ids::kProductName, text, toolkit::MessageIcon::Error);
}

// What to try when the library is missing or is not one for this program.
const char kReinstall[] =
    "Was Sie versuchen k\xF6nnen: Vokarion neu installieren; die Speech-Bibliothek "
    "libSpeech.so geh\xF6rt zum Programm.";
// What to try when the library is there but cannot speak: the usual causes are
// a sound server that is not running and missing voice data.
const char kSoundAndVoices[] =
    "Was Sie versuchen k\xF6nnen: den Soundserver starten (PipeWire oder PulseAudio, "
    "z. B. mit \"systemctl --user start pipewire-pulse\" oder \"pulseaudio --start\"), "
    "die deutschen Sprachdaten installieren (Debian-Paket espeak-ng-data) und "
    "Vokarion dann erneut starten.";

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

// Why InitSpeech counts as failed, as the host sees it (UTF-8, for standard error).
const char* InitFailure(const speech::SpeechLibrary& speech) {
    if (!speech.isOpen()) return "InitSpeech fehlt, da die Speech-Bibliothek nicht geladen ist";
    if (!speech.hasInitSpeech()) return "der Speech-Bibliothek fehlt der Einsprungpunkt InitSpeech";
    return "InitSpeech der Speech-Bibliothek meldete einen Fehler (0)";
}

// The reason the box gives: the library's own words where it has any.
std::string InitFailureReason(speech::SpeechLibrary& speech) {
    std::string reason = speech.isOpen() && speech.hasInitSpeech() ? speech.lastError() : "";
    if (reason.empty()) reason = text::utf8ToWin1252BestFit(InitFailure(speech));
    return reason;
}

}  // namespace

// The desktop's key that reads the selection, from the settings file
// ("Tasten/Auswahl", in Qt's portable form), Ctrl+Alt+V by default; only the
// program that serves the requests holds it.
void GrabSelectionKey(Program& program) {
    program.servesRequests = true;
    const std::string key =
        program.settings.value(ui::kSelectionKey).value_or(ui::kDefaultSelectionKey);
    if (key.empty()) {  // none wanted
        program.toolkit.grabGlobalKey("");
        return;
    }
    std::string shown = key;
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"Ctrl", "Strg"},
                                   {"Shift", "Umschalt"},
                                   {"Meta", "Super"}})
        if (const std::size_t at = shown.find(from); at != std::string::npos)
            shown.replace(at, from.size(), to);
    switch (program.toolkit.grabGlobalKey(key)) {
        case toolkit::KeyGrab::Grabbed:
        case toolkit::KeyGrab::Unsupported: break;  // the desktop's settings bind it there
        case toolkit::KeyGrab::Taken:
            status::WarnStatus(program.toolkit,
                               shown +
                                   " geh\xF6rt schon einem anderen Programm: die Auswahl "
                                   "liest \"vokarion --auswahl\" vor");
            break;
        case toolkit::KeyGrab::Unknown:
            status::WarnStatus(program.toolkit,
                               "Unbekannte Taste f\xFCr das Vorlesen der Auswahl: " + shown);
            break;
    }
}

int RunVokarion(toolkit::Toolkit& toolkit, const std::string& speechLibraryName,
                const std::optional<toolkit::Event>& firstRequest) {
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
                         "ffnet werden.\r\r",
                         text::utf8ToWin1252BestFit(program.speech.openFailure()), kReinstall);
    }

    // Context menu, main window, input field hook.
    ui::CreateContextMenu(toolkit);
    ui::CreateMainWindow(toolkit, program.templates);
    program.inputFieldHook.install(toolkit);
    speech::ShowSpeechFeatures(toolkit, program.speech);

    // Speech must be ready, or the program ends (without DeInitSpeech).
    if (program.speech.InitSpeech() == 0) {
        std::fprintf(stderr, "vokarion: %s\n", InitFailure(program.speech));
        const bool failedItself = program.speech.isOpen() && program.speech.hasInitSpeech();
        ShowStartupError(
            toolkit, ids::kMainWindow, "Die Initialisierung der Speech-Bibliothek schlug fehl\r\r",
            InitFailureReason(program.speech), failedItself ? kSoundAndVoices : kReinstall);
    } else {
        // The user's voice and speed, and where the library is in a text
        // (as posted events), from the welcome on.
        speech::ApplySavedVoiceChoice(program.speech, program.settings);
        speech::ForwardSpeechEvents(toolkit, program.speech);
        // The welcome text as it stands: no expansion, no status.
        program.speech.PlaySpeech(kWelcomeText.c_str(),
                                  static_cast<std::int32_t>(kWelcomeText.size()));

        // The user's templates, then the event loop.
        templates::LoadTemplates(toolkit, program.templates);
        // Later starts hand their requests here (a second plain start opens
        // a program of its own, as ever, which serves none).
        if (toolkit.serveRequests()) GrabSelectionKey(program);
        if (firstRequest) {
            program.current = *firstRequest;
            DispatchEvent(program);
        }
        RunEventLoop(program);

        // An audio file half made is given up, before the library goes.
        program.audioExport.cancelAndWait();
        // Output may still run; no StopSpeech first.
        program.speech.DeInitSpeech();
    }

    // Release the library and the toolkit; exit status 0 on both paths.
    program.speech.release();
    toolkit.release();
    return 0;
}

}  // namespace vk::app
