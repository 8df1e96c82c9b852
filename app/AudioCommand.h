#pragma once
// vokarion --audio AUSGABE [--format F] [EINGABE...]: texts spoken into audio
// files without a window and without a display, with the voice of the
// settings file. Each input in a child process of its own (the speech library
// takes one call at a time within a process), one per core at once.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandLine.h"

namespace vk::app {

// One input and the file it becomes.
struct AudioJob {
    std::filesystem::path input;  // "-": standard input
    std::filesystem::path output;
    std::int32_t format = 0;  // SPEECH_FILE_...
};

struct AudioPlan {
    std::vector<AudioJob> jobs;
    std::string error;  // a usage error (Windows-1252) when not empty
};

// The files the inputs become. AUSGABE a folder: one file per input in it,
// the input's name with the format's extension in place of its own, standard
// input as "stdin"; the format --format's, else ogg. AUSGABE a file name:
// one input, the format of its extension; --format must agree with it, and a
// name without one of the five extensions gets that of --format (or .ogg).
AudioPlan PlanAudio(const CommandLine& line, bool outputIsFolder);

// The whole command; the exit status: 0 all written, 1 an input failed,
// 2 a usage error, 128 + the signal's number when SIGINT or SIGTERM stopped it.
int RunAudioCommand(const CommandLine& line);

}  // namespace vk::app
