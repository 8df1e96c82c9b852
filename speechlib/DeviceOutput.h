#pragma once
// Audio to the user's sound server (see SoundDevice.h). Every call into the
// device runs on a device thread of its own, fed through a short queue; the
// engine thread waits only on that queue, with a bound. A server that stops
// answering (frozen, not gone) holds up the device thread alone: it is left
// behind, and ends by itself once the call it sits in returns. A pause stops
// feeding the device and drops what the server has not yet handed to its sink
// (see SoundDevice::hold()); those samples go back to the queue's front.
#include <memory>
#include <mutex>

#include "speechlib/AudioOutput.h"

namespace vk::speechlib {

class DeviceOutput : public AudioOutput {
  public:
    // Connects; null when no sound output answers within a short wait.
    static std::unique_ptr<DeviceOutput> open(int sampleRate);
    ~DeviceOutput() override;

    bool begin(const Cancelled& cancelled) override;
    bool write(const short* samples, std::size_t count, const Cancelled& cancelled) override;
    void end(bool interrupted) override;
    void discard() override;
    std::optional<Clock::time_point> idleUntil() const override;
    void release() override;
    void interrupt() override;
    Clock::time_point soundsAt(std::size_t behind) const override;
    void pause() override;
    void resume() override;

  private:
    struct Line;  // shared with the device thread, which may outlive us

    explicit DeviceOutput(int sampleRate) : sampleRate_(sampleRate) {}
    // The device thread: opens the device, plays what the queue brings.
    static void runDevice(const std::shared_ptr<Line>& line, int sampleRate) noexcept;
    bool connect(const Cancelled& cancelled);
    std::shared_ptr<Line> line() const;
    void letGo();

    const int sampleRate_;
    mutable std::mutex lineMutex_;  // line_ and paused_ between the threads
    std::shared_ptr<Line> line_;    // null while released
    bool paused_ = false;           // also for a line connected meanwhile
    std::weak_ptr<Line> lastLine_;  // the one let go last
    // Estimated moment the last written sample has been played; a stream left
    // open that long plus a grace period costs nothing to close.
    Clock::time_point playedUntil_ = Clock::now();
    bool pending_ = false;  // written since the last discard()
};

}  // namespace vk::speechlib
