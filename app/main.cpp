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
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AudioCommand.h"
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/WarmUp.h"
#include "platform/toolkit/QtRemote.h"
#include "platform/toolkit/QtToolkit.h"
#include "speech/SpeechLibrary.h"

namespace {

// The command line's request as the running program takes it.
std::optional<vk::toolkit::Event> RemoteEventOf(const vk::app::CommandLine& line) {
    using vk::app::Request;
    using vk::toolkit::RemoteRequest;
    vk::toolkit::Event event{vk::toolkit::EventKind::Remote, 0, 0, {}};
    switch (line.request) {
        case Request::Open:
            event.id = static_cast<int>(RemoteRequest::Open);
            event.drop = {vk::toolkit::DropKind::Files, {}, {line.file}};
            return event;
        case Request::Selection:
            event.id = static_cast<int>(RemoteRequest::Selection);
            return event;
        case Request::Clipboard:
            event.id = static_cast<int>(RemoteRequest::Clipboard);
            return event;
        case Request::Stop: event.id = static_cast<int>(RemoteRequest::Stop); return event;
        case Request::Pause: event.id = static_cast<int>(RemoteRequest::Pause); return event;
        default: return std::nullopt;
    }
}

}  // namespace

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
        // Audio files without a window: no display and no toolkit.
        case vk::app::Request::Audio: return vk::app::RunAudioCommand(line);
        default: break;
    }

    // A request goes to the running program when there is one.
    std::optional<vk::toolkit::Event> request = RemoteEventOf(line);
    if (request) {
        const auto kind = static_cast<vk::toolkit::RemoteRequest>(request->id);
        const std::filesystem::path file =
            request->drop.files.empty() ? std::filesystem::path() : request->drop.files.front();
        if (vk::toolkit::HandToRunningProgram(kind, file) == vk::toolkit::Handover::Taken) return 0;
        // Nothing speaks that could be stopped or held.
        if (kind == vk::toolkit::RemoteRequest::Stop || kind == vk::toolkit::RemoteRequest::Pause) {
            std::fputs("vokarion: Vokarion l\xC3\xA4uft nicht\n", stderr);
            return 0;
        }
    }

    const vk::app::WarmUp warmUp(vk::speech::kSpeechLibraryName);
    // Qt sees its own options only.
    std::vector<char*> toolkitArgv;
    for (const std::string& a : line.toolkitArguments)
        toolkitArgv.push_back(const_cast<char*>(a.c_str()));
    toolkitArgv.push_back(nullptr);
    int toolkitArgc = static_cast<int>(line.toolkitArguments.size());
    vk::toolkit::QtToolkit toolkit(toolkitArgc, toolkitArgv.data());
    return vk::app::RunVokarion(toolkit, vk::speech::kSpeechLibraryName, request);
}
