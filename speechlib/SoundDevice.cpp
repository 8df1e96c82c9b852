#include "speechlib/SoundDevice.h"

#include <pcaudiolib/audio.h>
#include <pulse/simple.h>

#include <cstdint>

namespace vk::speechlib {

namespace {

constexpr const char* kApplication = "Vokarion";
constexpr const char* kDescription = "Sprachausgabe";

// What the server holds ahead of playing: short, so that a cut-off is quick
// even where a flush cannot reach the server, long enough to ride out a late
// device thread.
constexpr std::uint64_t kServerBufferUs = 150'000;

class PulseDevice : public SoundDevice {
  public:
    PulseDevice(pa_simple* stream, int sampleRate) : stream_(stream), sampleRate_(sampleRate) {}
    ~PulseDevice() override { pa_simple_free(stream_); }

    bool write(const short* samples, std::size_t count) override {
        int error = 0;
        return pa_simple_write(stream_, samples, count * sizeof(short), &error) == 0;
    }
    void flush() override {
        int error = 0;
        (void)pa_simple_flush(stream_, &error);
    }
    // libpulse-simple cannot cork a stream. A flush drops what the server has
    // not handed to its sink yet; the latency before and after it tells how
    // much that was. What the sink has taken plays out: its own latency.
    std::size_t hold() override {
        constexpr auto kUnknown = static_cast<pa_usec_t>(-1);
        int error = 0;
        const pa_usec_t before = pa_simple_get_latency(stream_, &error);
        if (before == kUnknown || pa_simple_flush(stream_, &error) != 0) return 0;
        const pa_usec_t after = pa_simple_get_latency(stream_, &error);
        if (after == kUnknown || after >= before) return 0;
        return static_cast<std::size_t>(
            ((before - after) * static_cast<std::uint64_t>(sampleRate_) + 500'000) / 1'000'000);
    }

  private:
    pa_simple* const stream_;
    const int sampleRate_;
};

class PcaudioDevice : public SoundDevice {
  public:
    explicit PcaudioDevice(audio_object* device) : device_(device) {}
    ~PcaudioDevice() override {
        audio_object_close(device_);
        audio_object_destroy(device_);
    }

    bool write(const short* samples, std::size_t count) override {
        return audio_object_write(device_, samples, count * sizeof(short)) == 0;
    }
    void flush() override { (void)audio_object_flush(device_); }
    // pcaudiolib tells nothing of its buffer: it plays out.
    std::size_t hold() override { return 0; }

  private:
    audio_object* const device_;
};

std::unique_ptr<SoundDevice> openPulse(int sampleRate) {
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = static_cast<std::uint32_t>(sampleRate);
    format.channels = 1;
    pa_buffer_attr buffer{};
    buffer.maxlength = static_cast<std::uint32_t>(-1);
    buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kServerBufferUs, &format));
    buffer.prebuf = static_cast<std::uint32_t>(-1);
    buffer.minreq = static_cast<std::uint32_t>(-1);
    buffer.fragsize = static_cast<std::uint32_t>(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, kApplication, PA_STREAM_PLAYBACK, nullptr,
                                      kDescription, &format, nullptr, &buffer, &error);
    if (!stream) return nullptr;
    return std::make_unique<PulseDevice>(stream, sampleRate);
}

std::unique_ptr<SoundDevice> openOther(int sampleRate) {
    audio_object* device = create_audio_device_object(nullptr, kApplication, kDescription);
    if (!device) return nullptr;
    // ALSA and OSS objects are made without a look at the device; only an open
    // stream shows that sound can be played.
    if (audio_object_open(device, AUDIO_OBJECT_FORMAT_S16LE, static_cast<std::uint32_t>(sampleRate),
                          1) != 0) {
        audio_object_destroy(device);
        return nullptr;
    }
    return std::make_unique<PcaudioDevice>(device);
}

}  // namespace

std::unique_ptr<SoundDevice> openSoundDevice(int sampleRate, const std::function<bool()>& givenUp) {
    if (auto pulse = openPulse(sampleRate)) return pulse;
    if (givenUp()) return nullptr;
    return openOther(sampleRate);
}

}  // namespace vk::speechlib
