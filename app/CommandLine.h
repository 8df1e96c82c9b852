#pragma once
// What the program was asked on its command line. Parsed before anything
// starts, so that --help and --version need no display and no speech library.
#include <filesystem>
#include <string>
#include <vector>

namespace vk::app {

// Exit statuses of the command line.
inline constexpr int kExitDone = 0;
inline constexpr int kExitInputFailed = 1;
inline constexpr int kExitUsage = 2;

enum class Request {
    Window,     // no request: the window as ever
    Help,       // --help
    Version,    // --version
    Open,       // DATEI: loaded as "Datei vorlesen..." loads it
    Selection,  // --auswahl: the desktop's selection spoken
    Clipboard,  // --zwischenablage
    Stop,       // --stopp
    Pause,      // --pause: pauses or resumes
    Audio,      // --audio AUSGABE [EINGABE...]: audio files without a window
    Usage,      // not understood: `error` says why
};

struct CommandLine {
    Request request = Request::Window;
    std::filesystem::path file;                 // Open: absolute, from the caller's folder
    std::filesystem::path output;               // Audio: a folder or a file name
    std::vector<std::filesystem::path> inputs;  // Audio: "-" is standard input
    std::string format;                         // Audio: --format (empty: ogg, or the name's)
    std::string error;                          // Usage: German, UTF-8
    // What is left for the toolkit: the program's name and Qt's own options
    // (-platform xcb, -display :1, ...).
    std::vector<std::string> toolkitArguments;
};

CommandLine ParseCommandLine(const std::vector<std::string>& arguments);

// What --help and --version print (UTF-8, to standard output).
std::string HelpText();
std::string VersionText();

}  // namespace vk::app
