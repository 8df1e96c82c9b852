/*
 * Sorts the program's arguments into one request with its values and holds the texts for help and
 * version. ParseCommandLine goes over the words twice: the first pass hands Qt's single-dash
 * options to the toolkit, the second reads what is left as options and names. The request starts
 * as Window and may be set only once, which is how a second request is noticed. Any error ends the
 * parsing through Usage.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>
#include <system_error>

#include "ids/Version.h"

namespace vk::app {

namespace {

// Qt's own options that take a value; the others stand alone.
constexpr std::array<std::string_view, 14> kToolkitOptionsWithValue = {"-platform",
                                                                       "-platformpluginpath",
                                                                       "-platformtheme",
                                                                       "-plugin",
                                                                       "-qwindowgeometry",
                                                                       "-qwindowicon",
                                                                       "-qwindowtitle",
                                                                       "-display",
                                                                       "-geometry",
                                                                       "-style",
                                                                       "-stylesheet",
                                                                       "-session",
                                                                       "-name",
                                                                       "-title"};

// The same names as kFormatNames in AudioCommand.cpp; a name accepted here but missing there would
// leave PlanAudio without a format.
const std::array<std::string_view, 5> kFormats = {"wav", "flac", "ogg", "opus", "mp3"};

// An option that stands alone and does nothing but choose the request.
struct Simple {
    std::string_view option;
    Request request;
};
constexpr std::array<Simple, 6> kSimple = {{{"--help", Request::Help},
                                            {"--version", Request::Version},
                                            {"--auswahl", Request::Selection},
                                            {"--zwischenablage", Request::Clipboard},
                                            {"--stopp", Request::Stop},
                                            {"--pause", Request::Pause}}};

// Starts from a fresh CommandLine, so nothing parsed so far, the toolkit's arguments included,
// comes along with the error.
CommandLine Usage(std::string error) {
    CommandLine line;
    line.request = Request::Usage;
    line.error = std::move(error);
    return line;
}

// Names are fixed to the caller's folder at once, because the request may be carried out by a
// program already running in another one. If that fails, the name stays as it was given.
std::filesystem::path Absolute(const std::string& name) {
    std::error_code ignored;
    std::filesystem::path path = std::filesystem::absolute(name, ignored);
    return path.empty() ? std::filesystem::path(name) : path;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine line;
    // The toolkit expects the program's name in first place, as in argv; the loop therefore begins
    // at 1.
    if (!arguments.empty()) line.toolkitArguments.push_back(arguments.front());
    std::vector<std::string> own;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--") {
            // Copies the "--" too, since the second pass needs it to know where plain names begin.
            // The words after it are not searched for Qt's options.
            own.insert(own.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i),
                       arguments.end());
            break;
        }
        // Qt's options begin with one dash; ours with two.
        if (a.size() > 1 && a[0] == '-' && a[1] != '-') {
            // A file whose name begins with one dash lands here as well, unless "--" comes before
            // it.
            line.toolkitArguments.push_back(a);
            const bool takesValue =
                std::find(kToolkitOptionsWithValue.begin(), kToolkitOptionsWithValue.end(), a) !=
                kToolkitOptionsWithValue.end();
            // The value follows its option whatever it looks like: "-platform xcb" moves both
            // words over. As the last word, the option goes alone.
            if (takesValue && i + 1 < arguments.size())
                line.toolkitArguments.push_back(arguments[++i]);
            continue;
        }
        // Two-dash options, plain names and the lone "-", which is too short for the test above
        // and later means standard input.
        own.push_back(a);
    }

    bool literal = false;  // after "--" every word is a name
    for (std::size_t i = 0; i < own.size(); ++i) {
        const std::string& a = own[i];
        if (!literal && a == "--") {
            literal = true;
            continue;
        }
        if (!literal && a.starts_with("--")) {
            auto simple = std::find_if(kSimple.begin(), kSimple.end(),
                                       [&](const Simple& s) { return s.option == a; });
            if (simple != kSimple.end()) {
                // Anything but Window means that a request or a file name came earlier, so
                // "brief.txt --pause" is refused just like "--stopp --pause".
                if (line.request != Request::Window)
                    return Usage("Nur eine Anfrage auf einmal: " + a);
                line.request = simple->request;
                continue;
            }
            if (a == "--audio") {
                // A name before --audio has already made the request Open, so the inputs have to
                // follow --audio.
                if (line.request != Request::Window)
                    return Usage("Nur eine Anfrage auf einmal: " + a);
                if (i + 1 >= own.size()) return Usage("--audio braucht eine AUSGABE");
                line.request = Request::Audio;
                line.output = Absolute(own[++i]);
                continue;
            }
            if (a == "--format" || a.starts_with("--format=")) {
                std::string value;
                if (a == "--format") {
                    if (i + 1 >= own.size()) return Usage("--format braucht ein Format");
                    value = own[++i];
                } else {
                    // "--format=" has 9 characters: "--format=MP3" leaves "MP3", which becomes
                    // "mp3" below. An empty value is refused as unknown.
                    value = a.substr(9);
                }
                // Taken as unsigned char, because std::tolower is undefined for the negative
                // values that bytes above 127 may have.
                std::transform(value.begin(), value.end(), value.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                if (std::find(kFormats.begin(), kFormats.end(), value) == kFormats.end())
                    return Usage("Unbekanntes Format: " + value + " (wav, flac, ogg, opus, mp3)");
                // Given twice, the last format counts.
                line.format = value;
                continue;
            }
            return Usage("Unbekannte Option: " + a);
        }
        // A name: the file to open, or an input of --audio.
        if (line.request == Request::Audio) {
            // "-" stays as it is, even after "--", because PlanAudio and InputText recognise
            // standard input by exactly this path.
            line.inputs.push_back(a == "-" ? std::filesystem::path("-") : Absolute(a));
            continue;
        }
        // Reached by a second file name, or by a name after a request that takes none, such as
        // "--pause brief.txt".
        if (line.request != Request::Window) return Usage("Zu viele Angaben: " + a);
        line.request = Request::Open;
        line.file = Absolute(a);
    }
    // Checked only at the end, since --format may stand before --audio.
    if (!line.format.empty() && line.request != Request::Audio)
        return Usage("--format gilt nur mit --audio");
    // Without a name the text comes from standard input, so the jobs are never planned from an
    // empty list.
    if (line.request == Request::Audio && line.inputs.empty()) line.inputs.push_back("-");
    return line;
}

// Written in UTF-8 bytes, ready for output without conversion. The exit statuses named at the end
// must agree with RunAudioCommand, which returns 128 plus the signal's number.
std::string HelpText() {
    return std::string(
        "Aufruf: vokarion [DATEI]\n"
        "        vokarion --auswahl | --zwischenablage | --stopp | --pause\n"
        "        vokarion --audio AUSGABE [--format FORMAT] [EINGABE ...]\n"
        "\n"
        "Vokarion liest deutschen Text vor.\n"
        "\n"
        "  DATEI              eine Datei in das Eingabefeld laden (wie \"Datei "
        "vorlesen...\")\n"
        "  --auswahl          den markierten Text des Desktops vorlesen\n"
        "  --zwischenablage   den Text der Zwischenablage vorlesen\n"
        "  --stopp            die Sprachausgabe stoppen\n"
        "  --pause            die Sprachausgabe anhalten oder fortsetzen\n"
        "  --audio AUSGABE    Texte ohne Fenster in Audiodateien sprechen: "
        "AUSGABE ist ein\n"
        "                     Ordner (eine Datei je EINGABE) oder ein Dateiname "
        "(eine EINGABE);\n"
        "                     EINGABE \"-\" oder keine: die Standardeingabe\n"
        "  --format FORMAT    wav, flac, ogg, opus oder mp3 (Vorgabe: ogg; bei "
        "einem Dateinamen\n"
        "                     dessen Endung)\n"
        "  --help             diese Hilfe zeigen\n"
        "  --version          die Version zeigen\n"
        "\n"
        "L\xC3\xA4uft Vokarion schon, geht die Anfrage an das laufende Programm.\n"
        "\n"
        "Exit-Status: 0 erledigt, 1 eine Eingabe schlug fehl, 2 falscher Aufruf;\n"
        "--audio abgebrochen: 130 (Strg+C), 143 (SIGTERM).\n");
}

std::string VersionText() { return std::string(ids::kProductTitle) + "\n"; }

}  // namespace vk::app
