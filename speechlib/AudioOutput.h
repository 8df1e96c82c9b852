#pragma once
// Where the library's audio goes: the sound server or a WAV file. Every member
// is called from the engine thread only, which owns the output.
#include <chrono>
#include <cstddef>
#include <optional>

namespace vk::speechlib {

class AudioOutput {
  public:
    using Clock = std::chrono::steady_clock;

    virtual ~AudioOutput() = default;

    // An output (one PlaySpeech) begins. False when nothing can be written now;
    // the output is then dropped.
    virtual bool begin() = 0;
    // 16-bit mono samples at the engine's rate. False on a write error: the
    // running output ends.
    virtual bool write(const short* samples, std::size_t count) = 0;
    // The output has ended, by itself or `interrupted` by a newer request.
    virtual void end(bool interrupted) = 0;
    // Drops what is still queued for playing, so that silence follows at once.
    virtual void discard() = 0;
    // When the output may let go of its device while nothing is spoken; empty
    // when it holds nothing.
    virtual std::optional<Clock::time_point> idleUntil() const = 0;
    // Lets go of the device; begin() takes it again.
    virtual void release() = 0;
};

}  // namespace vk::speechlib
