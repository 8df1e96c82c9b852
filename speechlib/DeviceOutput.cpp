#include "speechlib/DeviceOutput.h"

#include <pcaudiolib/audio.h>

#include <algorithm>

namespace vk::speechlib {

namespace {

// How long the stream stays open after its last sound: a further output soon
// after starts without reconnecting, a quiet program holds no stream.
constexpr auto kIdleGrace = std::chrono::seconds(5);

}  // namespace

std::unique_ptr<DeviceOutput> DeviceOutput::open(int sampleRate) {
    audio_object* device = create_audio_device_object(nullptr, "Vokarion", "Sprachausgabe");
    if (!device) return nullptr;
    // pcaudiolib falls back to ALSA without trying it; only an open stream
    // shows that sound can be played.
    if (audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<uint32_t>(sampleRate),
                          1) != 0) {
        audio_object_destroy(device);
        return nullptr;
    }
    return std::unique_ptr<DeviceOutput>(new DeviceOutput(device, sampleRate));
}

DeviceOutput::DeviceOutput(audio_object* device, int sampleRate)
    : device_(device), sampleRate_(sampleRate), playedUntil_(Clock::now()) {}

DeviceOutput::~DeviceOutput() {
    release();
    audio_object_destroy(device_);
}

bool DeviceOutput::begin() {
    if (!open_) {
        if (audio_object_open(device_, AUDIO_OBJECT_FORMAT_S16LE,
                              static_cast<uint32_t>(sampleRate_), 1) != 0)
            return false;
        open_ = true;
        playedUntil_ = Clock::now();
    }
    return true;
}

bool DeviceOutput::write(const short* samples, std::size_t count) {
    if (!open_) return false;
    if (audio_object_write(device_, samples, count * sizeof(short)) != 0) {
        // The server has gone; the next output connects anew.
        release();
        return false;
    }
    pending_ = true;
    const auto duration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(count) / sampleRate_));
    playedUntil_ = std::max(playedUntil_, Clock::now()) + duration;
    return true;
}

void DeviceOutput::end(bool interrupted) {
    // A finished output plays on from the device's buffer; an interrupted one
    // falls silent now.
    if (interrupted) discard();
}

void DeviceOutput::discard() {
    if (!open_ || !pending_) return;
    audio_object_flush(device_);
    pending_ = false;
    playedUntil_ = Clock::now();
}

std::optional<AudioOutput::Clock::time_point> DeviceOutput::idleUntil() const {
    if (!open_) return std::nullopt;
    return playedUntil_ + kIdleGrace;
}

void DeviceOutput::release() {
    if (!open_) return;
    audio_object_close(device_);
    open_ = false;
    pending_ = false;
}

}  // namespace vk::speechlib
