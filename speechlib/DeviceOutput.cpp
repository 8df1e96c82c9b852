#include "speechlib/DeviceOutput.h"

#include <pcaudiolib/audio.h>

#include <algorithm>

// The back ends behind create_audio_device_object(), exported by pcaudiolib
// though its header does not declare them. Choosing one ourselves, in the
// same order, tells us whether a flush may come from another thread.
extern "C" {
audio_object* create_pulseaudio_object(const char* device, const char* application,
                                       const char* description);
audio_object* create_alsa_object(const char* device, const char* application,
                                 const char* description);
audio_object* create_oss_object(const char* device, const char* application,
                                const char* description);
}

namespace vk::speechlib {

namespace {

// How long the stream stays open after its last sound: a further output soon
// after starts without reconnecting, a quiet program holds no stream.
constexpr auto kIdleGrace = std::chrono::seconds(5);

constexpr const char* kApplication = "Vokarion";
constexpr const char* kDescription = "Sprachausgabe";

bool openStream(audio_object* device, int sampleRate) {
    return audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<uint32_t>(sampleRate),
                             1) == 0;
}

}  // namespace

std::unique_ptr<DeviceOutput> DeviceOutput::open(int sampleRate) {
    using Create = audio_object* (*)(const char*, const char*, const char*);
    const Create backEnds[] = {create_pulseaudio_object, create_alsa_object, create_oss_object};
    for (const Create create : backEnds) {
        audio_object* device = create(nullptr, kApplication, kDescription);
        if (!device) continue;
        // ALSA and OSS objects are made without a look at the device; only an
        // open stream shows that sound can be played.
        if (openStream(device, sampleRate))
            return std::unique_ptr<DeviceOutput>(
                new DeviceOutput(device, create == create_pulseaudio_object, sampleRate));
        audio_object_destroy(device);
    }
    return nullptr;
}

DeviceOutput::DeviceOutput(audio_object* device, bool pulse, int sampleRate)
    : device_(device), pulse_(pulse), sampleRate_(sampleRate), playedUntil_(Clock::now()) {}

DeviceOutput::~DeviceOutput() {
    release();
    audio_object_destroy(device_);
}

bool DeviceOutput::begin() {
    std::lock_guard lock(openMutex_);
    if (!open_) {
        if (!openStream(device_, sampleRate_)) return false;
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
    std::lock_guard lock(openMutex_);
    if (!open_) return;
    audio_object_close(device_);
    open_ = false;
    pending_ = false;
}

void DeviceOutput::interrupt() {
    if (!pulse_) return;
    std::lock_guard lock(openMutex_);
    if (open_) audio_object_flush(device_);
}

}  // namespace vk::speechlib
