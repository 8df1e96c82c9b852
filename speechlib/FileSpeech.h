#pragma once
// A whole text spoken into an audio file, as fast as the engine goes: chunk
// by chunk (TextChunker) into an AudioFile, which only takes the target's
// name once the last sample is in. Runs on the engine's thread, with the
// voice and parameters the engine has.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

#include "speechlib/AudioFile.h"

namespace vk::speechlib {

class EspeakEngine;

enum class FileSpeechResult { Written, Cancelled, Failed };

struct FileSpeechRequest {
    std::string_view win1252;  // the text
    std::filesystem::path target;
    AudioFormat format = AudioFormat::Wav;
    // How much of the text is done, in bytes of it; may be empty.
    std::function<void(std::size_t done, std::size_t total)> progress;
    // Asked between two buffers of samples; true ends the work, the target
    // untouched. May be empty.
    std::function<bool()> cancelled;
};

// Failed and Cancelled are reported (reportProblem) with the reason in
// German; nothing of the file is left under the target's name then, and a file
// that was there stays as it was.
FileSpeechResult speakIntoFile(EspeakEngine& engine, const FileSpeechRequest& request);

}  // namespace vk::speechlib
