/*
 * Writes mono 16-bit speech samples to an audio file in one of five formats, replacing the target
 * only once the new file is complete. open() checks the target, creates a temporary file beside it
 * and starts a coder thread; write() resamples where needed and queues batches for that thread;
 * finish() drains the queue, closes the stream, syncs and renames. Opus goes through libopus and
 * libogg, the other formats through libsndfile, both over one descriptor wrapper that remembers
 * the first system error. A failure stores its reason and discards the temporary file, after which
 * write() and finish() return false.
 */
#include "speechlib/AudioFile.h"

#include <fcntl.h>
#include <ogg/ogg.h>
#include <opus/opus.h>
#include <sndfile.h>
#include <soxr.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <random>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/os/AtomicFile.h"
#include "platform/text/Win1252.h"

namespace vk::speechlib {

namespace fs = std::filesystem;

namespace {

// Espeak-ng's speech stays below 11 kHz: 24000 Hz keeps all of it, at half
// the resampling of 48000.
constexpr int kOpusRate = 24000;
// libsndfile's Opus coder is fixed at libopus's slowest search (complexity
// 10, under 80 times real time here); 5 is less than half the work and keeps
// the pitch filter that voiced speech needs. 48 kbit/s: about what libsndfile
// chose for 48000 Hz.
constexpr int kOpusComplexity = 5;
// Shares its number with kGranuleRate but not its meaning: this one is a choice in bits per
// second, the other is set by the Ogg Opus format.
constexpr int kOpusBitrate = 48000;
// 480 samples. libopus takes just a few fixed frame lengths, so this cannot be any number.
constexpr int kOpusFrame = kOpusRate / 50;  // 20 ms
constexpr int kGranuleRate = 48000;         // Ogg Opus counts in these
// Samples handed to the encoder at once after resampling.
constexpr std::size_t kResampleBlock = 4096;
// Samples handed to the coder's thread at once (about a second), and the most
// batches waiting for it.
constexpr std::size_t kBatch = 32768;
// Eight batches of 32768 two-byte samples are 512 KiB; a full queue makes handOver() wait.
constexpr std::size_t kQueued = 8;

// The messages are Windows-1252, with the umlauts as hex escapes. Such an escape swallows any hex
// digit after it, so a literal has to be split where a letter from a to f would follow.
constexpr const char* kCannotWrite = "l\xE4sst sich nicht schreiben: ";

int sndfileFormat(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        case AudioFormat::Flac: return SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
        case AudioFormat::OggVorbis: return SF_FORMAT_OGG | SF_FORMAT_VORBIS;
        case AudioFormat::Opus: return SF_FORMAT_OGG | SF_FORMAT_OPUS;
        case AudioFormat::Mp3: return SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    }
    return 0;
}

// Pieces put together by appending: "\"" + std::string trips GCC 12's
// -Wrestrict in optimised builds.
std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) text.append(piece);
    return text;
}

std::string win1252Name(const fs::path& path) { return text::utf8ToWin1252BestFit(path.native()); }

// The nearest part of `folder`'s path that is there but no folder.
fs::path fileOnTheWay(fs::path folder) {
    // Climbs from the folder upwards: with a file /data/a.txt, the folder /data/a.txt/b does not
    // exist, but its parent does and is no directory, so /data/a.txt is returned. A relative path
    // ends at the empty one.
    for (; !folder.empty() && folder != folder.root_path(); folder = folder.parent_path()) {
        std::error_code error;
        const fs::file_status status = fs::status(folder, error);
        if (fs::exists(status) && !fs::is_directory(status)) return folder;
    }
    return {};
}

std::string reasonOf(int error, const fs::path& folder) {
    const std::string quoted = joined({"\"", win1252Name(folder), "\""});
    switch (os::ProblemOf(error)) {
        case os::WriteProblem::NoPermission:
            return joined({"Es fehlt die Schreibberechtigung f\xFCr den Ordner ", quoted, "."});
        case os::WriteProblem::ReadOnlyDisk: return "Der Datentr\xE4ger ist schreibgesch\xFCtzt.";
        case os::WriteProblem::DiskFull: return "Kein Speicherplatz mehr auf dem Datentr\xE4ger.";
        case os::WriteProblem::QuotaExhausted:
            return "Der zugeteilte Speicherplatz ist ersch\xF6pft.";
        case os::WriteProblem::TooLarge: return "Die Datei w\xFCrde zu gro\xDF.";
        case os::WriteProblem::FolderInTheWay: return "Unter diesem Namen steht ein Ordner.";
        case os::WriteProblem::NoSuchFolder:
            return joined({"Der Ordner ", quoted, " existiert nicht."});
        case os::WriteProblem::PathThroughAFile: {
            const fs::path file = fileOnTheWay(folder);
            // The search can come back empty, for instance when the file has gone in the meantime;
            // then the plainer sentence has to do.
            if (file.empty()) return joined({"Der Ordner ", quoted, " existiert nicht."});
            return joined({"Der Ordner ", quoted, " existiert nicht: \"", win1252Name(file),
                           "\" ist eine Datei, kein Ordner."});
        }
        case os::WriteProblem::NameTooLong: return "Der Name ist zu lang.";
        case os::WriteProblem::LinkLoop:
            return "Die symbolischen Verweise dorthin f\xFChren im Kreis.";
        case os::WriteProblem::NoRegularFile:
            return "Unter diesem Namen steht keine gew\xF6hnliche Datei.";
        case os::WriteProblem::Busy: return "Die Datei ist gerade belegt.";
        case os::WriteProblem::InputOutput:
            return "Der Datentr\xE4ger meldet einen Ein- oder Ausgabefehler.";
        default: return joined({"Das System meldet den Fehler ", std::to_string(error), "."});
    }
}

// libsndfile writes through these, so that a failed write is never lost: its
// MP3 coder ignores what its own writes return.
struct FileIo {
    // Borrowed: AudioFile opens and closes it.
    int fd = -1;
    int error = 0;  // the first failure's errno

    static sf_count_t length(void* self) {
        struct stat info {};
        return ::fstat(static_cast<FileIo*>(self)->fd, &info) == 0 ? info.st_size : -1;
    }
    static sf_count_t seek(sf_count_t offset, int whence, void* self) {
        return ::lseek(static_cast<FileIo*>(self)->fd, offset, whence);
    }
    static sf_count_t read(void* into, sf_count_t count, void* self) {
        const ssize_t got =
            ::read(static_cast<FileIo*>(self)->fd, into, static_cast<size_t>(count));
        return got < 0 ? 0 : got;
    }
    static sf_count_t write(const void* from, sf_count_t count, void* self) {
        auto* io = static_cast<FileIo*>(self);
        const char* bytes = static_cast<const char*>(from);
        sf_count_t done = 0;
        // A short write is carried on from where it stopped, and an interrupted one is repeated.
        // Once `error` is set nothing more is written, so the first errno stays and later calls
        // return 0.
        while (done < count && io->error == 0) {
            const ssize_t put = ::write(io->fd, bytes + done, static_cast<size_t>(count - done));
            if (put < 0 && errno == EINTR) continue;
            // A write that takes nothing sets no errno; it is treated as a full disk, as the loop
            // could otherwise go round for ever.
            if (put <= 0)
                io->error = put < 0 ? errno : ENOSPC;
            else
                done += put;
        }
        return done;
    }
    static sf_count_t tell(void* self) {
        return ::lseek(static_cast<FileIo*>(self)->fd, 0, SEEK_CUR);
    }
};

// The order is that of SF_VIRTUAL_IO's fields. The casts in these functions rely on
// sf_open_virtual() being given a FileIo as its user data.
SF_VIRTUAL_IO fileIo{&FileIo::length, &FileIo::seek, &FileIo::read, &FileIo::write, &FileIo::tell};

// Low byte first, whatever the machine's own order: 312, or 0x0138, becomes the bytes 38 01.
void putLe16(std::string& into, unsigned value) {
    into += static_cast<char>(value & 0xFF);
    into += static_cast<char>((value >> 8) & 0xFF);
}
void putLe32(std::string& into, std::uint32_t value) {
    putLe16(into, value & 0xFFFF);
    putLe16(into, value >> 16);
}

// Ogg Opus straight from libopus and libogg, so that the encoder's
// complexity can be chosen: 20 ms packets of mono at kOpusRate.
class OpusWriter {
  public:
    // The destructor frees a C encoder and a C stream, which a copy would free a second time.
    OpusWriter(const OpusWriter&) = delete;
    OpusWriter& operator=(const OpusWriter&) = delete;
    explicit OpusWriter(FileIo& io) : io_(io) {}
    ~OpusWriter() {
        if (encoder_) opus_encoder_destroy(encoder_);
        // start() can fail before the stream is set up, so the flag tells whether there is one to
        // clear.
        if (streaming_) ogg_stream_clear(&stream_);
    }

    // Begins the stream: its two header packets, each on pages of its own.
    bool start(int originalRate) {
        int error = OPUS_OK;
        encoder_ = opus_encoder_create(kOpusRate, 1, OPUS_APPLICATION_AUDIO, &error);
        if (!encoder_ || error != OPUS_OK) return failed(error);
        opus_encoder_ctl(encoder_, OPUS_SET_COMPLEXITY(kOpusComplexity));
        opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(kOpusBitrate));
        opus_int32 lookahead = 0;
        opus_encoder_ctl(encoder_, OPUS_GET_LOOKAHEAD(&lookahead));
        // The encoder's delay, given in samples at kOpusRate, becomes granules: 156 samples would
        // be 312. Players drop that much from the start, so it goes into the header and is counted
        // into the end position as well.
        preskip_ = static_cast<std::int64_t>(lookahead) * (kGranuleRate / kOpusRate);
        // The serial number that tells this stream from others; a random one keeps them apart when
        // Ogg files are chained.
        std::random_device random;
        if (ogg_stream_init(&stream_, static_cast<int>(random())) != 0)
            return failed(OPUS_ALLOC_FAIL);
        streaming_ = true;

        std::string head("OpusHead", 8);
        head += '\x01';  // version
        head += '\x01';  // channels
        putLe16(head, static_cast<unsigned>(preskip_));
        putLe32(head, static_cast<std::uint32_t>(originalRate));
        putLe16(head, 0);  // gain
        head += '\0';      // mono or stereo, no channel map
        std::string tags("OpusTags", 8);
        const char* vendor = opus_get_version_string();
        putLe32(tags, static_cast<std::uint32_t>(std::strlen(vendor)));
        tags += vendor;
        putLe32(tags, 0);  // no comments
        return packet(head, true, false, 0) && flush() && packet(tags, false, false, 0) && flush();
    }

    // Fills frame_ and encodes it whenever it is full: 1000 samples from an empty frame make two
    // frames of 480 and leave 40 for the next call or for finish(). encode() sets filled_ back to
    // 0.
    bool write(const short* samples, std::size_t count) {
        while (count > 0) {
            const std::size_t piece =
                std::min(count, static_cast<std::size_t>(kOpusFrame) - filled_);
            std::memcpy(frame_ + filled_, samples, piece * sizeof(short));
            filled_ += piece;
            samples += piece;
            count -= piece;
            given_ += static_cast<std::int64_t>(piece);
            if (filled_ == kOpusFrame && !encode(false)) return false;
        }
        return true;
    }

    // Pushes out what the encoder still holds (its lookahead) with silence;
    // the last page's position cuts the padding off again.
    bool finish() {
        const std::int64_t factor = kGranuleRate / kOpusRate;
        // With 900 samples and a preskip of 312 the end is 2112. One frame of 480 is encoded
        // already and 420 samples wait: the first pass reaches 1920, the second 2880, so the
        // second is marked last and carries 2112, which cuts off 768 granules of padding.
        const std::int64_t end = preskip_ + given_ * factor;
        // Runs at least once, so that there is a packet to mark as the last even when the samples
        // ended on a whole frame.
        do {
            std::fill(frame_ + filled_, frame_ + kOpusFrame, short{0});
            filled_ = kOpusFrame;
            if (!encode((encoded_ + kOpusFrame) * factor >= end)) return false;
        } while (encoded_ * factor < end);
        return flush();
    }

    // What went wrong, if libopus or libogg did.
    const std::string& problem() const { return problem_; }

  private:
    bool failed(int error) {
        problem_ = joined({"libopus meldet: ", opus_strerror(error)});
        return false;
    }

    bool encode(bool last) {
        // At 48 kbit/s a frame takes about 120 bytes on average; opus_encode() never writes more
        // than the size it is given.
        unsigned char bytes[1500];
        const opus_int32 size = opus_encode(encoder_, frame_, kOpusFrame, bytes, sizeof bytes);
        if (size < 0) return failed(size);
        filled_ = 0;
        encoded_ += kOpusFrame;
        const std::int64_t factor = kGranuleRate / kOpusRate;
        // A packet's position is where it ends, so a full frame adds 960 granules. The last one
        // gives the true end of the speech instead, which may lie before the end of its frame.
        const std::int64_t granule = last ? preskip_ + given_ * factor : encoded_ * factor;
        return packet(std::string_view(reinterpret_cast<const char*>(bytes),
                                       static_cast<std::size_t>(size)),
                      false, last, granule) &&
               pages();
    }

    // libogg copies the data in ogg_stream_packetin(), so the caller's buffer may go afterwards.
    // The const_cast is there for the C struct, whose pointer is not const.
    bool packet(std::string_view data, bool first, bool last, std::int64_t granule) {
        ogg_packet packet{};
        packet.packet = reinterpret_cast<unsigned char*>(const_cast<char*>(data.data()));
        packet.bytes = static_cast<long>(data.size());
        packet.b_o_s = first ? 1 : 0;
        packet.e_o_s = last ? 1 : 0;
        packet.granulepos = granule;
        packet.packetno = packets_++;
        if (ogg_stream_packetin(&stream_, &packet) != 0) return failed(OPUS_INTERNAL_ERROR);
        return true;
    }

    // One look at the error is enough, as FileIo::write() does nothing after a failure. problem_
    // stays empty then, which is why the callers look at the FileIo's error before they use
    // problem().
    bool put(const ogg_page& page) {
        FileIo::write(page.header, page.header_len, &io_);
        FileIo::write(page.body, page.body_len, &io_);
        return io_.error == 0;
    }
    // Takes the pages libogg holds ready and leaves an unfinished one in the stream; flush()
    // forces that out too.
    bool pages() {
        ogg_page page;
        while (ogg_stream_pageout(&stream_, &page) != 0)
            if (!put(page)) return false;
        return true;
    }
    bool flush() {
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0)
            if (!put(page)) return false;
        return true;
    }

    FileIo& io_;
    OpusEncoder* encoder_ = nullptr;
    ogg_stream_state stream_{};
    bool streaming_ = false;
    std::int64_t preskip_ = 0;  // in granules
    std::int64_t given_ = 0;    // samples given to write()
    std::int64_t encoded_ = 0;  // samples encoded, padding included
    ogg_int64_t packets_ = 0;
    short frame_[kOpusFrame] = {};
    std::size_t filled_ = 0;
    std::string problem_;
};

}  // namespace

// The coder runs on a thread of its own, so that the engine speaks the next
// samples meanwhile: a file takes about as long as the slower of the two, not
// both together. Samples go over in batches; a bounded queue keeps memory small
// when the coder is the slower one.
struct AudioFile::Encoder {
    // Its address is handed to libsndfile or to OpusWriter, so it must not move while they live.
    // Declared before `opus`, it also outlives the writer that refers to it.
    FileIo io;
    SNDFILE* file = nullptr;
    std::unique_ptr<OpusWriter> opus;  // instead of `file` for Opus
    soxr_t resampler = nullptr;
    std::vector<short> resampled;
    AudioFormat format = AudioFormat::Wav;

    std::vector<short> batch;  // filled by write(), not yet handed over
    int rate = 0;              // of the samples given to write()
    // At 0, finish() knows that there was nothing to speak.
    std::size_t given = 0;     // samples given to write()

    std::mutex mutex;
    std::condition_variable wake;     // the coder: work or an end
    std::condition_variable drained;  // write(): room in the queue
    std::deque<std::vector<short>> queue;
    bool closing = false;   // no more batches; the coder ends once the queue is empty
    bool stopping = false;  // the coder ends at once
    // What stopped the coder: a system error, else libsndfile's words.
    bool failed = false;
    int error = 0;
    std::string message;
    std::thread thread;

    // The coder thread's loop. The lock is let go while a batch is coded, so that handOver() can
    // queue the next meanwhile. `closing` ends the loop after the queue has run empty, `stopping`
    // ends it with batches left over.
    void encode() noexcept {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || closing || !queue.empty(); });
            if (stopping || failed || queue.empty()) return;
            std::vector<short> samples = std::move(queue.front());
            queue.pop_front();
            drained.notify_one();
            lock.unlock();
            const bool whole = code(samples);
            lock.lock();
            // io.error counts even when the coder reports the whole batch as taken. handOver() is
            // woken below because it may be waiting for room that will not come any more.
            if (io.error != 0 || !whole) {
                failed = true;
                error = io.error;
                if (error == 0) message = opus ? opus->problem() : sf_strerror(file);
                drained.notify_one();
                return;
            }
        }
    }

    bool code(const std::vector<short>& samples) {
        if (opus) return opus->write(samples.data(), samples.size());
        const sf_count_t wanted = static_cast<sf_count_t>(samples.size());
        return sf_write_short(file, samples.data(), wanted) == wanted;
    }

    // The flag is set under the mutex, so that the thread cannot miss it between its test and its
    // wait. Nothing happens when the thread was never started or is joined already, so the
    // destructor may call this after finish() has.
    void endThread(bool stop) {
        if (!thread.joinable()) return;
        {
            std::lock_guard lock(mutex);
            (stop ? stopping : closing) = true;
        }
        wake.notify_one();
        thread.join();
    }

    // The thread is joined before the file it codes into is closed. sf_close() may still write, so
    // the descriptor has to be open at this point; discard() keeps to that order.
    ~Encoder() {
        endThread(true);
        if (file) sf_close(file);
        if (resampler) soxr_delete(resampler);
    }
};

AudioFile::AudioFile() = default;

AudioFile::~AudioFile() { discard(); }

bool AudioFile::canWrite(AudioFormat format) {
    if (format == AudioFormat::Opus) return true;
    // libsndfile checks format, channels and rate together, so a rate has to be named although the
    // real one is not known here.
    SF_INFO info{};
    info.samplerate = fileRate(format, 22050);
    info.channels = 1;
    info.format = sndfileFormat(format);
    return sf_format_check(&info) != 0;
}

const char* AudioFile::nameOf(AudioFormat format) {
    switch (format) {
        case AudioFormat::Wav: return "WAV";
        case AudioFormat::Flac: return "FLAC";
        case AudioFormat::OggVorbis: return "Ogg Vorbis";
        case AudioFormat::Opus: return "Opus";
        case AudioFormat::Mp3: return "MP3";
    }
    return "?";
}

int AudioFile::fileRate(AudioFormat format, int sampleRate) {
    return format == AudioFormat::Opus ? kOpusRate : sampleRate;
}

// The text is taken by value and stored before discard(), which destroys the encoder its words may
// come from. Callers must not touch encoder_ after this.
bool AudioFile::fail(std::string problem) {
    problem_ = joined({kCannotWrite, problem});
    discard();
    return false;
}

bool AudioFile::failWith(int error) {
    // A bare file name has an empty parent, which means the current folder.
    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    return fail(reasonOf(error, folder));
}

bool AudioFile::open(const fs::path& target, AudioFormat format, int sampleRate) {
    discard();
    problem_.clear();
    target_ = target;
    if (target_.empty()) return failWith(ENOENT);
    // rename() in finish() would replace a symbolic link itself and not the file behind it, so
    // links are dealt with before the target is checked.
    if (const int error = os::ResolveLinks(target_)) return failWith(error);
    const fs::path name = target_.filename();
    if (name.empty() || name == "." || name == "..") return failWith(EISDIR);

    struct stat old {};
    hasOld_ = ::stat(target_.c_str(), &old) == 0;
    // A target that is not there yet is fine; any other failure of stat() leaves open what stands
    // there, so nothing is begun.
    if (!hasOld_ && errno != ENOENT) return failWith(errno);
    if (hasOld_ && S_ISDIR(old.st_mode)) return failWith(EISDIR);
    if (hasOld_ && !S_ISREG(old.st_mode)) return failWith(EINVAL);
    // The rename needs write permission for the folder and not for the file, so it would replace a
    // write-protected one; this test respects the protection.
    if (hasOld_ && ::access(target_.c_str(), W_OK) != 0) {
        if (errno == EACCES || errno == EPERM)
            return fail("Es fehlt die Schreibberechtigung f\xFCr die Datei.");
        return failWith(errno);
    }
    oldMode_ = hasOld_ ? old.st_mode & 07777 : 0;

    // Asked before the temporary file is made, so a format that cannot be written leaves nothing
    // behind.
    if (!canWrite(format)) {
        if (format == AudioFormat::Mp3)
            return fail(
                "Das hier eingebaute libsndfile schreibt kein MP3 (daf\xFCr braucht es "
                "libsndfile 1.1 oder neuer, mit LAME gebaut).");
        return fail(joined({"Das hier eingebaute libsndfile schreibt kein ", nameOf(format), "."}));
    }

    fs::path folder = target_.parent_path();
    if (folder.empty()) folder = ".";
    // In the target's own folder, as rename() cannot cross file systems.
    fd_ = os::CreateTemporary(folder, name, 0666, temp_);
    if (fd_ < 0) {
        // errno is kept before another call can change it. temp_ is emptied so that discard() does
        // not unlink a file that was not created here.
        const int error = errno;
        temp_.clear();
        return failWith(error);
    }

    encoder_ = std::make_unique<Encoder>();
    encoder_->format = format;
    encoder_->rate = sampleRate;
    SF_INFO info{};
    info.samplerate = fileRate(format, sampleRate);
    info.channels = 1;
    info.format = sndfileFormat(format);
    encoder_->io.fd = fd_;
    if (format == AudioFormat::Opus) {
        encoder_->opus = std::make_unique<OpusWriter>(encoder_->io);
        if (!encoder_->opus->start(sampleRate)) {
            if (encoder_->io.error != 0) return failWith(encoder_->io.error);
            return fail(joined({"Opus beginnt nicht (", encoder_->opus->problem(), ")."}));
        }
    } else {
        encoder_->file = sf_open_virtual(&fileIo, SFM_WRITE, &info, &encoder_->io);
        if (!encoder_->file)
            return fail(joined(
                {"libsndfile beginnt kein ", nameOf(format), " (", sf_strerror(nullptr), ")."}));
    }
    // Happens just for Opus, and there for a rate other than 24000, as fileRate() gives the other
    // formats their own rate back.
    if (info.samplerate != sampleRate) {
        soxr_error_t error = nullptr;
        const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
        const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
        encoder_->resampler =
            soxr_create(sampleRate, info.samplerate, 1, &error, &io, &quality, nullptr);
        if (!encoder_->resampler || error)
            return fail(
                joined({"libsoxr wandelt die Abtastrate nicht um (", error ? error : "?", ")."}));
        // Room for what one block turns into: 4096 samples at 22050 Hz make 4458 at 24000, and 64
        // more allow for rounding. Output that does not fit is not lost, as write() goes by the
        // counts libsoxr reports.
        encoder_->resampled.resize(
            static_cast<std::size_t>(kResampleBlock * info.samplerate / sampleRate) + 64);
    }
    encoder_->batch.reserve(kBatch);
    // Started last, when there is nothing left to set up: from here on the stream belongs to the
    // coder thread until endThread() has joined it.
    encoder_->thread = std::thread(&Encoder::encode, encoder_.get());
    return true;
}

bool AudioFile::coderFailed() {
    Encoder& encoder = *encoder_;
    // `message` is filled just when there was no system error, so the error number has to be asked
    // first.
    if (encoder.error != 0) return failWith(encoder.error);
    if (encoder.opus) return fail(joined({encoder.message, "."}));
    return fail(joined({"libsndfile meldet beim Schreiben von ", nameOf(encoder.format), ": ",
                        encoder.message, "."}));
}

bool AudioFile::handOver() {
    Encoder& encoder = *encoder_;
    std::unique_lock lock(encoder.mutex);
    encoder.drained.wait(lock, [&] { return encoder.failed || encoder.queue.size() < kQueued; });
    if (encoder.failed) {
        // Unlocked first: coderFailed() leads to discard(), which takes this mutex to end the
        // thread and then destroys it.
        lock.unlock();
        return coderFailed();
    }
    encoder.queue.push_back(std::move(encoder.batch));
    lock.unlock();
    encoder.wake.notify_one();
    // A moved-from vector has no promised content, so a fresh one takes its place; put() counts on
    // an empty batch.
    encoder.batch = {};
    encoder.batch.reserve(kBatch);
    return true;
}

bool AudioFile::put(const short* samples, std::size_t count) {
    std::vector<short>& batch = encoder_->batch;
    while (count > 0) {
        // There is room for at least one sample, as a full batch is handed over at once. When
        // handOver() fails the encoder is gone, and `batch` with it, so the loop must not go on.
        const std::size_t piece = std::min(count, kBatch - batch.size());
        batch.insert(batch.end(), samples, samples + piece);
        samples += piece;
        count -= piece;
        if (batch.size() == kBatch && !handOver()) return false;
    }
    return true;
}

bool AudioFile::write(const short* samples, std::size_t count) {
    if (!encoder_) return false;
    if (samples) encoder_->given += count;
    if (!encoder_->resampler) return put(samples, count);
    // Also called with no samples at the end: then what libsoxr still holds.
    const bool flush = samples == nullptr;
    // libsoxr may take less than it is offered, so the loop goes by `used` and `made`. With
    // samples it ends when they are used up; in the flush it repeats until a call makes nothing.
    for (;;) {
        const std::size_t piece = std::min(count, kResampleBlock);
        std::size_t used = 0, made = 0;
        const soxr_error_t error =
            soxr_process(encoder_->resampler, flush ? nullptr : samples, piece, &used,
                         encoder_->resampled.data(), encoder_->resampled.size(), &made);
        if (error) return fail(joined({"libsoxr meldet: ", error, "."}));
        if (!put(encoder_->resampled.data(), made)) return false;
        if (!flush) {
            samples += used;
            count -= used;
            if (count == 0) return true;
        } else if (made == 0) {
            return true;
        }
    }
}

bool AudioFile::finish() {
    if (!encoder_) return false;
    // libsndfile writes FLAC, Opus and MP3 headers with the first samples: a
    // text with nothing to speak gets a hundredth of a second of silence, so
    // that its file is one that players open.
    if (encoder_->given == 0 && encoder_->format != AudioFormat::Wav &&
        encoder_->format != AudioFormat::OggVorbis) {
        // 220 samples at 22050 Hz. They go through write(), and so through the resampler, which is
        // why this stands before the flush: after it libsoxr takes no more input.
        const std::vector<short> silence(static_cast<std::size_t>(encoder_->rate / 100), 0);
        if (!write(silence.data(), silence.size())) return false;
    }
    // The order matters: what libsoxr gives up lands in the batch, the batch goes into the queue,
    // and the coder empties the queue before it ends. After the join this thread may use the
    // coder's fields without the mutex.
    if (encoder_->resampler && !write(nullptr, 0)) return false;
    if (!encoder_->batch.empty() && !handOver()) return false;
    encoder_->endThread(false);
    if (encoder_->failed) return coderFailed();
    if (encoder_->opus) {
        const bool ended = encoder_->opus->finish();
        if (encoder_->io.error != 0) return failWith(encoder_->io.error);
        if (!ended) {
            encoder_->message = encoder_->opus->problem();
            return coderFailed();
        }
    }
    // Taken out of the encoder first, so that its destructor does not close the file again after a
    // failure. sf_close() can still write the last data and the header, so the errors are looked
    // at after it, the system's before libsndfile's.
    SNDFILE* file = std::exchange(encoder_->file, nullptr);
    const int status = file ? sf_close(file) : 0;
    if (encoder_->io.error != 0) return failWith(encoder_->io.error);
    if (status != 0) {
        return fail(joined({"libsndfile schlie\xDFt ", nameOf(encoder_->format), " nicht ab (",
                            sf_error_number(status), ")."}));
    }
    // From here on no coder is left that could write to the file after the fsync().
    encoder_.reset();
    // A file that was there keeps its mode; a new one has 0666 less the umask.
    if (hasOld_ && ::fchmod(fd_, oldMode_) != 0) return failWith(errno);
    // Synced before the rename, so that after a crash the name does not lead to a file whose
    // content never reached the disk.
    if (::fsync(fd_) != 0) return failWith(errno);
    // Renamed while still locked, so that no cleaner takes it before.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return failWith(errno);
    // The temporary name no longer exists; an empty temp_ keeps a later discard() from unlinking
    // it.
    temp_.clear();
    ::close(fd_);
    fd_ = -1;
    fs::path folder = target_.parent_path();
    os::FlushFolder(folder.empty() ? fs::path(".") : folder);
    return true;
}

// The encoder goes first, as its thread and sf_close() may still write to fd_, whose number could
// belong to another file once it is closed. The target is not touched. A second call, or one after
// a finish() that succeeded, finds nothing to do.
void AudioFile::discard() noexcept {
    encoder_.reset();
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace vk::speechlib
