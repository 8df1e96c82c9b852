#pragma once
// Speech into an audio file: 16-bit mono samples encoded by libsndfile as WAV,
// FLAC, Ogg Vorbis or MP3, or by libopus as Ogg Opus. Opus takes only a few
// rates, so its samples are resampled to 24000 Hz by libsoxr first.
//
// The samples go into a temporary file next to the target, created
// exclusively and locked as platform/os/AtomicFile's temporaries are (same
// form of name, so that RemoveStaleTemporaries takes one a killed program
// left). Only finish() puts it under the target's name: flushed, then renamed
// over it. Until then, and whatever fails, the target stays as it was; the
// temporary goes when the AudioFile does.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace vk::speechlib {

enum class AudioFormat { Wav, Flac, OggVorbis, Opus, Mp3 };

class AudioFile {
  public:
    AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;
    ~AudioFile();

    // Whether this libsndfile can write the format (MP3 needs 1.1 or later,
    // built with LAME).
    static bool canWrite(AudioFormat format);
    // The format's name for the user, as in "MP3".
    static const char* nameOf(AudioFormat format);
    // The rate the file is written at, for samples given at `sampleRate`.
    static int fileRate(AudioFormat format, int sampleRate);

    // Checks the target and creates the temporary file. False with problem().
    bool open(const std::filesystem::path& target, AudioFormat format, int sampleRate);
    // Encodes samples at the rate given to open(). False with problem().
    bool write(const short* samples, std::size_t count);
    // Ends the encoding, flushes the temporary file and renames it over the
    // target. False with problem(); the target is then as it was.
    bool finish();
    // Removes the temporary file; the target stays as it was.
    void discard() noexcept;

    // Why the file could not be written: Windows-1252, going on from the
    // target's name ("l\xE4sst sich nicht schreiben: ...").
    const std::string& problem() const { return problem_; }
    // The target as the file will be renamed to (symbolic links followed).
    const std::filesystem::path& target() const { return target_; }

  private:
    struct Encoder;

    bool fail(std::string problem);
    bool failWith(int error);
    bool put(const short* samples, std::size_t count);
    bool handOver();
    bool coderFailed();

    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool hasOld_ = false;
    unsigned oldMode_ = 0;
    std::unique_ptr<Encoder> encoder_;
    std::string problem_;
};

}  // namespace vk::speechlib
