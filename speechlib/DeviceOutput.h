#pragma once
// Audio to the user's sound server through pcaudiolib, as espeak-ng itself
// plays: PulseAudio (or PipeWire's PulseAudio service) first, then ALSA, then
// OSS.
#include <memory>
#include <mutex>

#include "speechlib/AudioOutput.h"

struct audio_object;

namespace vk::speechlib {

class DeviceOutput : public AudioOutput {
  public:
    // Finds and opens the device; null when there is no sound output.
    static std::unique_ptr<DeviceOutput> open(int sampleRate);
    ~DeviceOutput() override;

    bool begin() override;
    bool write(const short* samples, std::size_t count) override;
    void end(bool interrupted) override;
    void discard() override;
    std::optional<Clock::time_point> idleUntil() const override;
    void release() override;
    void interrupt() override;

  private:
    DeviceOutput(audio_object* device, bool pulse, int sampleRate);

    audio_object* device_;
    // PulseAudio's simple API locks every call, so a flush may come from
    // another thread while a write waits; ALSA's flush reopens the device and
    // must not.
    const bool pulse_;
    const int sampleRate_;
    std::mutex openMutex_;  // open_ between the engine thread and interrupt()
    bool open_ = true;
    // Estimated moment the last written sample has been played; a stream left
    // open that long plus a grace period costs nothing to close.
    Clock::time_point playedUntil_;
    bool pending_ = false;  // written since the last discard()
};

}  // namespace vk::speechlib
