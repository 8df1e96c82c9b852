#pragma once
// Where the library's audio goes: the sound server or a WAV file. The engine
// thread owns the output and calls every member but interrupt().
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
    // Any thread: breaks off a write() that waits for the device, dropping
    // what is queued. Where the device allows no call beside a running write,
    // this does nothing and the write ends when the device takes its buffer.
    virtual void interrupt() {}
};

}  // namespace vk::speechlib
