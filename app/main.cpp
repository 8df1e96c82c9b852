// Vokarion reads German text aloud.
//
// How the code is laid out, top floor first; each folder includes only folders
// below it (tests/layers checks this):
//   app/         start-up, shutdown, the event loop and command dispatch (this file starts it)
//   ui/          the main window, menus, shortcuts, context menu, resize layout, information
//   templates/   default templates, the template file, template commands
//   speech/      the speech library binding, keyword expansion, speaking and stopping
//   textfiles/   opening, dropping and saving text files
//   status/      status reports and warnings in the status bar
//   ids/         the program-wide ids of windows, controls, menus, commands, images
//   platform/    what the program folders use instead of Qt and the OS directly:
//                  toolkit (windows, controls by id, events; Qt 6 and a scripted double),
//                  os (clock, environment, home folder, dynamic library, reading and
//                  saving files), text (Windows-1252 <-> Unicode, lines, date masks),
//                  image (PNG decoding, icon files)
//   resources/   the pictures, embedded as data
//   speechlib/   libSpeech.so, our default speech library (espeak-ng inside); its German
//                normaliser in normalizer/, one unit per kind of form
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/WarmUp.h"
#include "platform/toolkit/QtToolkit.h"
#include "speech/SpeechLibrary.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const vk::app::CommandLine line = vk::app::ParseCommandLine(arguments);
    // Answered before anything starts: no display, no speech library.
    switch (line.request) {
        case vk::app::Request::Help: std::fputs(vk::app::HelpText().c_str(), stdout); return 0;
        case vk::app::Request::Version:
            std::fputs(vk::app::VersionText().c_str(), stdout);
            return 0;
        case vk::app::Request::Usage:
            std::fprintf(stderr, "vokarion: %s\nMehr mit: vokarion --help\n", line.error.c_str());
            return vk::app::kExitUsage;
        default: break;
    }

    const vk::app::WarmUp warmUp(vk::speech::kSpeechLibraryName);
    // Qt sees its own options only.
    std::vector<char*> toolkitArgv;
    for (const std::string& a : line.toolkitArguments)
        toolkitArgv.push_back(const_cast<char*>(a.c_str()));
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(line.toolkitArguments.size());
    vk::toolkit::QtToolkit toolkit(toolkitArgc, toolkitArgv.data());
    return vk::app::RunVokarion(toolkit, vk::speech::kSpeechLibraryName);
}
