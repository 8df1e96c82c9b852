#pragma once
// Where the library's audio goes: the sound server or a WAV file. The engine
// thread owns the output and calls every member but interrupt(), pause() and
// resume(). No member
// waits on the device without bound: a waiting call also returns (false) as
// soon as `cancelled` turns true after an interrupt().
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

namespace vk::speechlib {

class AudioOutput {
  public:
    using Clock = std::chrono::steady_clock;
    // True when the output the engine works on has been superseded.
    using Cancelled = std::function<bool()>;

    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;
    virtual ~AudioOutput() = default;

    // An output (one PlaySpeech) begins. False when nothing can be written now;
    // the output is then dropped.
    virtual bool begin(const Cancelled& cancelled) = 0;
    // 16-bit mono samples at the engine's rate. False on a write error or when
    // cancelled: the running output ends.
    virtual bool write(const short* samples, std::size_t count, const Cancelled& cancelled) = 0;
    // The output has ended, by itself or `interrupted` by a newer request.
    virtual void end(bool interrupted) = 0;
    // Drops what is still queued for playing, so that silence follows at once.
    virtual void discard() = 0;
    // When the output may let go of its device while nothing is spoken; empty
    // when it holds nothing.
    virtual std::optional<Clock::time_point> idleUntil() const = 0;
    // Lets go of the device; begin() takes it again.
    virtual void release() = 0;
    // When the sample `behind` samples before the last one written sounds:
    // now for a file, later for a device that plays what it holds first.
    virtual Clock::time_point soundsAt(std::size_t /*behind*/) const { return Clock::now(); }
    // Any thread, never blocking: wakes a begin() or write() that waits, so
    // that it looks at its `cancelled` again.
    virtual void interrupt() {}
    // Any thread, never blocking: holds the output where it is, soon falling
    // silent, until resume(), which goes on at the very sample where it was
    // held. Meanwhile write() waits (see above); discard() drops what is held.
    virtual void pause() = 0;
    virtual void resume() = 0;
};

}  // namespace vk::speechlib
