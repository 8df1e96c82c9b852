#pragma once
// Audio into a WAV file (16-bit mono PCM) instead of the sound server. Every
// output is appended: a file that already holds our format is extended, any
// other file is replaced. The sizes in the header are right whenever no output
// is running; while one runs the file grows sample by sample.
#include <cstdint>
#include <filesystem>

#include "speechlib/AudioOutput.h"

namespace vk::speechlib {

class WavOutput : public AudioOutput {
  public:
    static constexpr std::size_t kHeaderSize = 44;
    // The largest data chunk the 32-bit sizes of the header can describe.
    static constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - 36 - 1;

    WavOutput(std::filesystem::path path, int sampleRate);
    ~WavOutput() override;

    // Makes sure the file can be written and holds a valid WAV of our format
    // (an empty one when it held none).
    bool prepare();

    bool begin() override;
    bool write(const short* samples, std::size_t count) override;
    void end(bool interrupted) override;
    void discard() override {}
    std::optional<Clock::time_point> idleUntil() const override { return std::nullopt; }
    void release() override {}

  private:
    bool openForAppend();
    void close();

    std::filesystem::path path_;
    int sampleRate_;
    int fd_ = -1;
    std::uint64_t dataBytes_ = 0;
};

}  // namespace vk::speechlib
