#pragma once
// Audio into a WAV file (16-bit mono PCM) instead of the sound server. Every
// output is appended, but only to a file that holds exactly this sound format
// with its samples last (see WavFile.h), or to a new or empty file; any other
// file stays as it is and the output is refused. The file is never reached
// through a symbolic link, a new one is created exclusively, and it is locked
// while an output writes, so that two processes take turns. The header's
// sizes are set after every batch of samples: a process killed while speaking
// leaves a valid file. While paused, write() waits: the file stops growing
// and goes on with the next sample when resumed.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "speechlib/AudioOutput.h"
#include "speechlib/WavFile.h"

namespace vk::speechlib {

class WavOutput : public AudioOutput {
  public:
    static constexpr std::size_t kHeaderSize = kWavHeaderSize;
    // Samples kept back before they go into the file, in bytes.
    static constexpr std::size_t kBatchBytes = 64 * 1024;

    WavOutput(std::filesystem::path path, int sampleRate);
    ~WavOutput() override;

    // Makes sure the file can take the samples: creates it (with an empty
    // WAV) when there is none; changes nothing in an existing one. False with
    // problem() when the file cannot be used.
    bool prepare();
    // Why the file cannot be used: Windows-1252, going on from the file's name
    // ("ist keine WAV-Datei ...").
    const std::string& problem() const { return problem_; }

    bool begin(const Cancelled& cancelled) override;
    bool write(const short* samples, std::size_t count, const Cancelled& cancelled) override;
    void end(bool interrupted) override;
    void discard() override {}
    std::optional<Clock::time_point> idleUntil() const override { return std::nullopt; }
    void release() override {}
    void interrupt() override;
    void pause() override;
    void resume() override;

  private:
    enum class Lock { Wait, Try };
    bool open(Lock lock, const Cancelled& cancelled);
    bool takeUp(bool locked);
    bool flush();
    bool setSizes();
    void close();
    bool fail(std::string problem);

    const std::filesystem::path path_;
    const int sampleRate_;
    int fd_ = -1;
    bool created_ = false;  // by this open
    std::uint64_t dataSizeAt_ = 0;
    std::uint64_t dataStart_ = 0;
    std::uint64_t dataBytes_ = 0;
    std::uint64_t maxDataBytes_ = 0;  // what the 32-bit sizes can describe
    std::vector<char> batch_;
    bool firstWrite_ = false;  // of the running output
    std::string problem_;
    std::string reported_;  // the last problem told on standard error

    std::mutex pauseMutex_;
    std::condition_variable pauseChanged_;  // resumed or interrupted
    bool paused_ = false;
};

}  // namespace vk::speechlib
