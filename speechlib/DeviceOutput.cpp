#include "speechlib/DeviceOutput.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <utility>
#include <vector>

#include "speechlib/SoundDevice.h"

namespace vk::speechlib {

namespace {

using namespace std::chrono_literals;
using Clock = AudioOutput::Clock;

// How long InitSpeech (or an output after an idle pause) waits for the server
// to answer.
constexpr auto kConnectWait = 1500ms;
// A device call that takes this long means a server that does not answer; a
// healthy one takes a block within its buffer's length.
constexpr auto kStuckAfter = 2s;
// How long the owner waits for the device thread to close the stream.
constexpr auto kCloseWait = 200ms;
// How often a waiting engine thread looks at the clock.
constexpr auto kPoll = 50ms;
// How long the stream stays open after its last sound: a further output soon
// after starts without reconnecting, a quiet program holds no stream.
constexpr auto kIdleGrace = 5s;
// Samples per device call, and the queue ahead of the device thread. A call
// waits for room in the server's buffer: a short block lets a pause reach the
// server soon.
constexpr std::size_t kBlock = 256;
constexpr int kQueueMs = 200;
// Samples written last that a pause can take back: more than the server
// holds (see SoundDevice.cpp).
constexpr int kHistoryMs = 500;
// Device threads alive at once, including those left behind on a frozen
// server (each ends when the server answers or gives up its call).
constexpr int kMostDeviceThreads = 4;

std::atomic<int> deviceThreads{0};

std::size_t samplesFor(int ms, int sampleRate) {
    return static_cast<std::size_t>(sampleRate) * static_cast<std::size_t>(ms) / 1000;
}

}  // namespace

struct DeviceOutput::Line {
    enum class State { Connecting, Open, Gone };

    std::mutex mutex;
    std::condition_variable toDevice;  // samples, a flush or the end
    std::condition_variable toOwner;   // connected, room in the queue, gone, interrupt()
    State state = State::Connecting;
    std::vector<short> queue;
    bool flush = false;
    bool close = false;                          // the owner lets go; nothing more is played
    bool finished = false;                       // the device thread has closed the device
    std::optional<Clock::time_point> busySince;  // the device thread sits in a device call
    bool paused = false;
    bool held = false;  // the device holds nothing more of a pause
    Clock::time_point resumedAt;
    std::vector<short> written;  // the latest samples written to the device, oldest first
};

std::unique_ptr<DeviceOutput> DeviceOutput::open(int sampleRate) {
    std::unique_ptr<DeviceOutput> output(new DeviceOutput(sampleRate));
    if (!output->connect([] { return false; })) return nullptr;
    return output;
}

DeviceOutput::~DeviceOutput() {
    letGo();
    // The stream closes before we are gone, unless the server holds it up.
    const std::shared_ptr<Line> line = lastLine_.lock();
    if (!line) return;
    std::unique_lock lock(line->mutex);
    line->toOwner.wait_for(lock, kCloseWait, [&] { return line->finished; });
}

std::shared_ptr<DeviceOutput::Line> DeviceOutput::line() const {
    std::lock_guard lock(lineMutex_);
    return line_;
}

bool DeviceOutput::connect(const Cancelled& cancelled) {
    if (deviceThreads.fetch_add(1) >= kMostDeviceThreads) {
        --deviceThreads;
        return false;
    }
    std::shared_ptr<Line> line;
    try {
        line = std::make_shared<Line>();
        std::thread(runDevice, line, sampleRate_).detach();
    } catch (...) {
        --deviceThreads;
        return false;
    }
    {
        std::lock_guard lock(lineMutex_);
        std::lock_guard lineLock(line->mutex);
        line->paused = paused_;
        line_ = line;
    }
    std::unique_lock lock(line->mutex);
    line->toOwner.wait_for(lock, kConnectWait,
                           [&] { return line->state != Line::State::Connecting || cancelled(); });
    if (line->state == Line::State::Open) {
        playedUntil_ = Clock::now();
        pending_ = false;
        return true;
    }
    lock.unlock();
    letGo();
    return false;
}

void DeviceOutput::letGo() {
    std::shared_ptr<Line> line;
    {
        std::lock_guard lock(lineMutex_);
        line = std::move(line_);
    }
    if (!line) return;
    lastLine_ = line;
    std::lock_guard lock(line->mutex);
    line->close = true;
    line->queue.clear();
    line->toDevice.notify_one();
}

bool DeviceOutput::begin(const Cancelled& cancelled) {
    if (const auto line = this->line()) {
        std::lock_guard lock(line->mutex);
        if (line->state == Line::State::Open) return true;
    }
    // The server has gone, or the stream was let go while quiet: connect anew.
    letGo();
    return connect(cancelled);
}

bool DeviceOutput::write(const short* samples, std::size_t count, const Cancelled& cancelled) {
    const std::shared_ptr<Line> line = this->line();
    if (!line) return false;
    const std::size_t room = std::max(samplesFor(kQueueMs, sampleRate_), kBlock);
    std::unique_lock lock(line->mutex);
    for (;;) {
        if (line->state != Line::State::Open) {
            lock.unlock();
            letGo();
            return false;
        }
        if (cancelled()) return false;
        if (line->queue.empty() || line->queue.size() + count <= room) break;
        if (line->busySince && Clock::now() - *line->busySince > kStuckAfter) {
            // The server does not answer: its thread is left behind, and the
            // next output connects anew.
            lock.unlock();
            letGo();
            return false;
        }
        line->toOwner.wait_for(lock, kPoll);
    }
    line->queue.insert(line->queue.end(), samples, samples + count);
    line->toDevice.notify_one();
    lock.unlock();
    pending_ = true;
    const auto duration = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(count) / sampleRate_));
    playedUntil_ = std::max(playedUntil_, Clock::now()) + duration;
    return true;
}

void DeviceOutput::end(bool interrupted) {
    // An interrupted output falls silent now. A finished one plays on from the
    // device's buffer, with a little silence behind it: a server that starts
    // playing only once its buffer is filled then plays a short output too.
    if (interrupted) {
        discard();
        return;
    }
    const std::shared_ptr<Line> line = this->line();
    if (!line) return;
    std::lock_guard lock(line->mutex);
    if (line->state != Line::State::Open) return;
    line->queue.insert(line->queue.end(), samplesFor(kQueueMs, sampleRate_), 0);
    line->toDevice.notify_one();
}

void DeviceOutput::discard() {
    playedUntil_ = Clock::now();
    if (!pending_) return;
    pending_ = false;
    const std::shared_ptr<Line> line = this->line();
    if (!line) return;
    std::lock_guard lock(line->mutex);
    line->queue.clear();
    line->flush = true;
    line->toDevice.notify_one();
}

std::optional<AudioOutput::Clock::time_point> DeviceOutput::idleUntil() const {
    const std::shared_ptr<Line> line = this->line();
    if (!line) return std::nullopt;
    std::lock_guard lock(line->mutex);
    // Held samples keep the stream open; after a pause they play on for at
    // most the queue and the server's buffer.
    if (line->paused) return Clock::now() + kIdleGrace;
    return std::max(playedUntil_, line->resumedAt + 2 * std::chrono::milliseconds(kHistoryMs)) +
           kIdleGrace;
}

void DeviceOutput::release() { letGo(); }

Clock::time_point DeviceOutput::soundsAt(std::size_t behind) const {
    // playedUntil_ is when the last sample written has played.
    const auto back = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(behind) / sampleRate_));
    return std::max(Clock::now(), playedUntil_ - back);
}

void DeviceOutput::interrupt() {
    const std::shared_ptr<Line> line = this->line();
    if (!line) return;
    std::lock_guard lock(line->mutex);
    line->toOwner.notify_all();
}

void DeviceOutput::pause() {
    std::lock_guard outer(lineMutex_);
    paused_ = true;
    const std::shared_ptr<Line>& line = line_;
    if (!line) return;
    std::lock_guard lock(line->mutex);
    if (line->paused) return;
    line->paused = true;
    line->held = false;
    line->toDevice.notify_one();
}

void DeviceOutput::resume() {
    std::lock_guard outer(lineMutex_);
    paused_ = false;
    const std::shared_ptr<Line>& line = line_;
    if (!line) return;
    std::lock_guard lock(line->mutex);
    if (!line->paused) return;
    line->paused = false;
    line->resumedAt = Clock::now();
    line->toDevice.notify_one();
}

void DeviceOutput::runDevice(const std::shared_ptr<Line>& line, int sampleRate) noexcept {
    using State = Line::State;
    std::unique_ptr<SoundDevice> device;
    try {
        device = openSoundDevice(sampleRate, [&] {
            std::lock_guard lock(line->mutex);
            return line->close;
        });
    } catch (...) {
        device.reset();
    }
    std::unique_lock lock(line->mutex);
    line->state = device && !line->close ? State::Open : State::Gone;
    line->toOwner.notify_all();
    try {
        std::vector<short> block;
        const std::size_t history = samplesFor(kHistoryMs, sampleRate);
        while (line->state == State::Open) {
            line->toDevice.wait(lock, [&] {
                return line->close || line->flush || (line->paused && !line->held) ||
                       (!line->paused && !line->queue.empty());
            });
            if (line->close) break;
            const bool flush = std::exchange(line->flush, false);
            if (flush) line->written.clear();
            if (!flush && line->paused) {
                // What the server drops goes back to the queue's front, to be
                // played first on resuming.
                line->held = true;
                line->busySince = Clock::now();
                lock.unlock();
                const std::size_t dropped = device->hold();
                lock.lock();
                line->busySince.reset();
                const std::size_t back = std::min(dropped, line->written.size());
                const auto from = line->written.end() - static_cast<std::ptrdiff_t>(back);
                line->queue.insert(line->queue.begin(), from, line->written.end());
                line->written.erase(from, line->written.end());
                line->toOwner.notify_all();
                continue;
            }
            if (!flush) {
                const std::size_t n = std::min(line->queue.size(), kBlock);
                block.assign(line->queue.begin(),
                             line->queue.begin() + static_cast<std::ptrdiff_t>(n));
                line->queue.erase(line->queue.begin(),
                                  line->queue.begin() + static_cast<std::ptrdiff_t>(n));
                line->toOwner.notify_all();
            }
            line->busySince = Clock::now();
            lock.unlock();
            bool written = true;
            if (flush)
                device->flush();
            else
                written = device->write(block.data(), block.size());
            lock.lock();
            line->busySince.reset();
            if (!flush) {
                // A pause or a discard meanwhile may have cleared the record.
                line->written.insert(line->written.end(), block.begin(), block.end());
                if (line->written.size() > 2 * history)
                    line->written.erase(line->written.begin(),
                                        line->written.end() - static_cast<std::ptrdiff_t>(history));
            }
            if (!written) line->state = State::Gone;
            line->toOwner.notify_all();
        }
    } catch (...) {
        if (!lock.owns_lock()) lock.lock();
    }
    line->state = State::Gone;
    lock.unlock();
    device.reset();
    lock.lock();
    line->finished = true;
    line->toOwner.notify_all();
    lock.unlock();
    --deviceThreads;
}

}  // namespace vk::speechlib
