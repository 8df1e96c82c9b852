/*
 * Appends speech to a WAV file that is opened, locked and checked anew for each output. begin()
 * opens the file and takes over its offsets from checkWav(), write() gathers samples in batch_,
 * flush() puts them behind the existing ones and then updates the header, and end() flushes the
 * rest and closes. fd_ tells whether an output is running: a failure closes the file, after which
 * write() refuses until the next begin(). pauseMutex_ guards only paused_, so pause(), resume()
 * and interrupt() can come from another thread while the other members belong to the writing one.
 */
#include "speechlib/WavOutput.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/os/WholeTransfer.h"
#include "speechlib/Problem.h"

namespace vk::speechlib {

namespace {

using namespace std::chrono_literals;

// How often an output that waits for another process's output looks again.
constexpr auto kLockPoll = 10ms;

constexpr const char* kUnchanged = "; sie bleibt, wie sie ist.";

// ELOOP is what O_NOFOLLOW gives for a symbolic link, and EISDIR comes from asking for write
// access to a folder.
std::string openProblem(int error) {
    switch (error) {
        case ELOOP: return "ist ein symbolischer Verweis; ihm wird nicht gefolgt.";
        case EISDIR: return "ist ein Ordner, keine Datei.";
        case ENOENT:
        case ENOTDIR: return "l\xE4sst sich nicht anlegen: den Ordner gibt es nicht.";
        case EACCES:
        case EPERM:
        case EROFS: return "darf nicht beschrieben werden.";
        default:
            // The literal is split because a hex escape takes in all hex digits that follow: the
            // two letters f would otherwise become part of the character's code.
            return "l\xE4sst sich nicht \xF6"
                   "ffnen.";
    }
}

std::string verdictProblem(const WavCheck& check, int sampleRate) {
    switch (check.verdict) {
        case WavVerdict::OtherFormat:
            return "ist eine WAV-Datei in anderem Format (" + check.format +
                   ") als dem der Sprachausgabe (PCM, 16 Bit, mono, " + std::to_string(sampleRate) +
                   " Hz)" + kUnchanged;
        case WavVerdict::DataNotLast:
            return std::string(
                       "ist eine WAV-Datei mit weiteren Abschnitten hinter den Tondaten; an "
                       "sie l\xE4sst sich nichts anh\xE4ngen") +
                   kUnchanged;
        case WavVerdict::HalfSample:
            return std::string(
                       "ist eine WAV-Datei, deren Tondaten mitten in einem Abtastwert enden") +
                   kUnchanged;
        // Only NotWav gets here: takeUp() deals with Empty and Appendable itself.
        default: return std::string("ist keine WAV-Datei") + kUnchanged;
    }
}

bool writeAllAt(int fd, const char* data, std::size_t bytes, std::uint64_t offset) {
    return os::TransferAll(data, bytes, offset,
                           [fd](const char* p, std::size_t n, std::uint64_t at) {
                               return ::pwrite(fd, p, n, static_cast<off_t>(at));
                           });
}

bool readAllAt(int fd, void* into, std::size_t bytes, std::uint64_t offset) {
    return os::TransferAll(static_cast<char*>(into), bytes, offset,
                           [fd](char* p, std::size_t n, std::uint64_t at) {
                               return ::pread(fd, p, n, static_cast<off_t>(at));
                           });
}

std::string le32(std::uint64_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    return bytes;
}

}  // namespace

WavOutput::WavOutput(std::filesystem::path path, int sampleRate)
    : path_(std::move(path)), sampleRate_(sampleRate) {}

WavOutput::~WavOutput() { end(false); }

// Closes the file and drops the batch, so samples worth keeping must be flushed before. Returns
// false so that callers can pass it straight on. A problem equal to the last one reported is not
// reported again, even if an output succeeded in between.
bool WavOutput::fail(std::string problem) {
    close();
    problem_ = std::move(problem);
    if (problem_ != reported_) {
        reportProblem(path_, problem_);
        reported_ = problem_;
    }
    return false;
}

// With Lock::Try the callback is not asked, since a held lock ends the wait at once.
bool WavOutput::prepare() {
    const bool usable = open(Lock::Try, [] { return false; });
    close();
    return usable;
}

bool WavOutput::open(Lock lock, const Cancelled& cancelled) {
    close();
    created_ = false;
    // Opening and creating are separate steps, so another process can create the file in between.
    // O_EXCL then fails with EEXIST and the next round opens that file; the fourth failed open
    // gives up. O_NONBLOCK keeps a pipe or device from holding up the open before the check for a
    // regular file turns it away.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        // Never through a symbolic link: another user could have planted one
        // to make us overwrite a file of ours.
        fd_ = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd_ >= 0) break;
        if (errno != ENOENT || attempt == 3) return fail(openProblem(errno));
        fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            created_ = true;
            break;
        }
        if (errno != EEXIST) return fail(openProblem(errno));
    }
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(std::string("ist keine gew\xF6hnliche Datei") + kUnchanged);

    bool locked = false;
    while (!locked) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
            locked = true;
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EWOULDBLOCK) {
            return fail("l\xE4sst sich nicht sperren.");
        } else if (lock == Lock::Try) {
            break;  // another process writes: enough to look at the file
        } else if (cancelled()) {
            close();
            return false;
        } else {
            std::this_thread::sleep_for(kLockPoll);
        }
    }
    return takeUp(locked);
}

bool WavOutput::takeUp(bool locked) {
    struct stat st {};
    // The size is asked for again, now that the lock is held: while open() waited, the other
    // process may have appended.
    if (::fstat(fd_, &st) != 0) return fail("l\xE4sst sich nicht lesen.");
    const int fd = fd_;
    const WavCheck check = checkWav(
        static_cast<std::uint64_t>(st.st_size),
        [fd](std::uint64_t offset, void* into, std::size_t size) {
            return readAllAt(fd, into, size, offset);
        },
        sampleRate_);
    // Without the lock only the offsets are set, because the process that holds it may be about to
    // write its own header.
    if (check.verdict == WavVerdict::Empty) {
        dataSizeAt_ = kHeaderSize - 4;
        dataStart_ = kHeaderSize;
        dataBytes_ = 0;
        if (locked) {
            const std::string header = makeWavHeader(sampleRate_, 0);
            if (!writeAllAt(fd_, header.data(), header.size(), 0))
                return fail("l\xE4sst sich nicht beschreiben.");
        }
    } else if (check.verdict == WavVerdict::Appendable) {
        dataSizeAt_ = check.dataSizeAt;
        dataStart_ = check.dataStart;
        dataBytes_ = check.dataBytes;
    } else {
        return fail(verdictProblem(check, sampleRate_));
    }
    // Both sizes in the header are 32 bits: the RIFF size counts all but its
    // first 8 bytes.
    maxDataBytes_ =
        std::min<std::uint64_t>(0xFFFFFFFFu, 0xFFFFFFFFu + 8 - dataStart_) & ~std::uint64_t{1};
    problem_.clear();
    return true;
}

bool WavOutput::begin(const Cancelled& cancelled) {
    // Opened anew for each output: another process may have appended since,
    // or the file may have been replaced.
    if (!open(Lock::Wait, cancelled)) return false;
    firstWrite_ = true;
    if (dataBytes_ > maxDataBytes_) return fail("ist voll: mehr fasst eine WAV-Datei nicht.");
    // A file whose writer was killed before it set the sizes states them now.
    return setSizes() || fail("l\xE4sst sich nicht beschreiben.");
}

// `cancelled` is asked only while paused; otherwise the samples are taken whatever it would say.
// False means that the output is over or was cancelled during a pause.
bool WavOutput::write(const short* samples, std::size_t count, const Cancelled& cancelled) {
    if (fd_ < 0) return false;
    {
        std::unique_lock lock(pauseMutex_);
        if (paused_) {
            // Held: the file shows all that was made up to here.
            lock.unlock();
            // Written without the mutex, so that resume() and interrupt() need not wait for the
            // disk. The state may change meanwhile, hence the fresh test under the lock below.
            if (!flush()) return false;
            lock.lock();
        }
        pauseChanged_.wait(lock, [&] { return !paused_ || cancelled(); });
        if (paused_) return false;
    }
    // What waits in batch_ counts as used, and the inner min keeps the difference from wrapping
    // below zero. With 10 bytes of room and 8 samples, 10 of the 16 bytes are taken, which is five
    // whole samples.
    const std::uint64_t room = maxDataBytes_ - std::min(maxDataBytes_, dataBytes_ + batch_.size());
    const std::size_t bytes =
        static_cast<std::size_t>(std::min<std::uint64_t>(count * sizeof(short), room));
    const std::size_t from = batch_.size();
    batch_.resize(from + bytes);
    std::memcpy(batch_.data() + from, samples, bytes);
    if constexpr (std::endian::native == std::endian::big) {
        for (std::size_t i = from; i + 1 < batch_.size(); i += 2)
            std::swap(batch_[i], batch_[i + 1]);
    }
    // The first samples of an output go out at once, for a quick first sound.
    const bool first = std::exchange(firstWrite_, false);
    if ((first || batch_.size() >= kBatchBytes) && !flush()) return false;
    // The samples that still fitted are written before fail() drops the batch.
    if (bytes < count * sizeof(short)) {
        flush();
        return fail("ist voll: mehr fasst eine WAV-Datei nicht.");
    }
    return true;
}

// The samples go in before the sizes. A process killed between the two leaves sizes that are too
// small, which checkWav() copes with by counting to the end of the file and begin() then sets
// right.
bool WavOutput::flush() {
    if (fd_ < 0) return false;
    if (batch_.empty()) return true;
    const std::uint64_t end = dataStart_ + dataBytes_;
    if (!writeAllAt(fd_, batch_.data(), batch_.size(), end)) {
        // Half a batch would leave half a sample: the file keeps what it had.
        (void)::ftruncate(fd_, static_cast<off_t>(end));
        batch_.clear();
        return fail(
            "l\xE4sst sich nicht weiter beschreiben (Datentr\xE4ger voll oder Datei zu "
            "gro\xDF).");
    }
    dataBytes_ += batch_.size();
    batch_.clear();
    return setSizes() || fail("l\xE4sst sich nicht beschreiben.");
}

// For a header of 44 bytes and 1000 bytes of samples this writes 1036 at offset 4 and 1000 at
// offset 40.
bool WavOutput::setSizes() {
    const std::string riff = le32(dataStart_ + dataBytes_ - 8);
    const std::string data = le32(dataBytes_);
    return writeAllAt(fd_, riff.data(), riff.size(), 4) &&
           writeAllAt(fd_, data.data(), data.size(), dataSizeAt_);
}

// Changes no state: it only makes a paused write() ask `cancelled` again, so the caller's
// condition must hold before the call. Taking the mutex keeps the wake-up from falling between
// that test and the wait.
void WavOutput::interrupt() {
    std::lock_guard lock(pauseMutex_);
    pauseChanged_.notify_all();
}

// A write() already past its check still finishes. What it left in batch_ reaches the file with
// the next write() or with end().
void WavOutput::pause() {
    std::lock_guard lock(pauseMutex_);
    paused_ = true;
}

void WavOutput::resume() {
    std::lock_guard lock(pauseMutex_);
    paused_ = false;
    pauseChanged_.notify_all();
}

void WavOutput::end(bool /*interrupted*/) {
    // Samples already made are kept, also of an interrupted output.
    flush();
    close();
}

// Drops unwritten samples, so end() flushes first. It may be called when nothing is open, as
// open() does at its start.
void WavOutput::close() {
    batch_.clear();
    if (fd_ < 0) return;
    ::close(fd_);  // also lets go of the lock
    fd_ = -1;
}

}  // namespace vk::speechlib
