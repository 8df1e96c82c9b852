#pragma once
// The body of the SpeakToFile entry point (vokarion/speech.h): checks what the
// caller gave, then speaks the text into the file on the engine thread
// (SpeechService::runOnEngine), so that StopSpeech from another thread ends
// it. Blocks until the file is written whole or given up.
#include <cstdint>

#include <vokarion/speech.h>

namespace vk::speechlib {

class SpeechService;

// Results of SpeakToFile other than 0.
constexpr std::int32_t kFileRefused = 1;         // no text or path, a negative length, an unknown format
constexpr std::int32_t kFileNotInitialised = 2;  // no InitSpeech before
constexpr std::int32_t kFileFailed = 3;          // the file could not be written
constexpr std::int32_t kFileCancelled = 4;       // StopSpeech or DeInitSpeech came meanwhile

std::int32_t speakToFile(SpeechService& service, const char* text, std::int32_t length,
                         const char* path, std::int32_t format, SpeechProgressCallback progress,
                         void* context) noexcept;

}  // namespace vk::speechlib
