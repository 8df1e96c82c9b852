#pragma once
// The sound device itself, driven from one thread only (the device thread of
// DeviceOutput): PulseAudio (or PipeWire's PulseAudio service) through
// libpulse-simple, else ALSA or OSS through pcaudiolib. Every call may block
// for as long as the device makes it wait.
#include <cstddef>
#include <functional>
#include <memory>

namespace vk::speechlib {

class SoundDevice {
  public:
    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    virtual ~SoundDevice() = default;

    // 16-bit mono samples; returns when the device has taken them. False when
    // the device has gone.
    virtual bool write(const short* samples, std::size_t count) = 0;
    // Drops what the device still holds for playing.
    virtual void flush() = 0;
    // Drops what the device holds beyond what it is playing right now, for a
    // pause: returns how many of the samples written last it thus never plays,
    // for them to be written again on resuming. A device that cannot tell
    // drops nothing (0): what it holds plays out.
    virtual std::size_t hold() = 0;
};

// Connects to the sound server, else opens ALSA or OSS; null when there is no
// sound output. `givenUp` is asked before the second try, so that a caller who
// stopped waiting costs no further device.
std::unique_ptr<SoundDevice> openSoundDevice(int sampleRate, const std::function<bool()>& givenUp);

}  // namespace vk::speechlib
