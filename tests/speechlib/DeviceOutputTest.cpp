// The sound server output, held and resumed: a ramp whose every sample tells
// its place is played, paused and resumed, and what the server's monitor
// records shows whether samples were lost or played twice. Needs a sound
// server (see scripts/with-test-services.sh); skipped without one.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "MonitorLock.h"
#include "speechlib/DeviceOutput.h"

namespace vk::speechlib {
namespace {

using namespace std::chrono_literals;

constexpr int kRate = 22050;
// Sample i of the ramp is kBase + i % kPeriod: far from silence, and smooth
// enough to come through the server's resampling as it was.
constexpr int kBase = 1000;
constexpr int kPeriod = 20000;

class Recorder {
  public:
    Recorder() {
        pipe_ = popen(
            "timeout 20 parec --raw --format=s16le --rate=22050 --channels=1 --latency-msec=10 "
            "-d @DEFAULT_MONITOR@ 2>/dev/null",
            "r");
        if (pipe_) reader_ = std::thread([this] { read(); });
    }
    ~Recorder() { stop(); }
    bool started() {
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard lock(mutex_);
                if (!samples_.empty()) return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
    std::vector<std::int16_t> stop() {
        if (pipe_) {
            pclose(pipe_);
            pipe_ = nullptr;
        }
        if (reader_.joinable()) reader_.join();
        std::lock_guard lock(mutex_);
        return samples_;
    }

  private:
    void read() {
        std::int16_t block[256];
        for (std::size_t n; (n = fread(block, sizeof block[0], std::size(block), pipe_)) > 0;) {
            std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), block, block + n);
        }
    }
    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
};

// The ramp's place of a recorded sample, modulo the period.
int placeOf(std::int16_t sample) { return sample - kBase; }
int forward(int from, int to) { return ((to - from) % kPeriod + kPeriod) % kPeriod; }

TEST(DeviceOutputPause, ResumesAtTheSampleWhereItWasHeld) {
    if (!std::getenv("PULSE_SERVER") || std::system("command -v parec >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a sound server, see scripts/with-test-services.sh";
    const test::MonitorLock alone;
    Recorder recorder;
    ASSERT_TRUE(recorder.started());
    const auto output = DeviceOutput::open(kRate);
    ASSERT_NE(output, nullptr);
    const AudioOutput::Cancelled never = [] { return false; };
    ASSERT_TRUE(output->begin(never));

    std::atomic<bool> written{false};
    std::thread writer([&] {
        std::vector<short> block(441);
        for (int i = 0; i < 3 * kRate;) {
            for (short& s : block) s = static_cast<short>(kBase + i++ % kPeriod);
            if (!output->write(block.data(), block.size(), never)) break;
        }
        written = true;
    });
    std::this_thread::sleep_for(1000ms);
    output->pause();
    std::this_thread::sleep_for(700ms);
    output->resume();
    writer.join();
    ASSERT_TRUE(written);
    output->end(false);
    std::this_thread::sleep_for(1000ms);
    const std::vector<std::int16_t> recorded = recorder.stop();

    // The held stretch: the longest run of silence between ramp samples.
    const auto isRamp = [](std::int16_t s) { return s >= kBase / 2; };
    std::size_t last = 0, gapFrom = 0, gapTo = 0;
    bool seen = false;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (!isRamp(recorded[i])) continue;
        if (seen && i - last > gapTo - gapFrom) {
            gapFrom = last;
            gapTo = i;
        }
        last = i;
        seen = true;
    }
    ASSERT_GT(gapTo - gapFrom, std::size_t{kRate / 2}) << "the output was not held";
    // Places a little away from the gap's edges, where the resampler rings,
    // with the ramp going on there as it should.
    const auto steady = [&](std::size_t i) {
        return i + 1 < recorded.size() && isRamp(recorded[i]) &&
               forward(placeOf(recorded[i]), placeOf(recorded[i + 1])) == 1;
    };
    constexpr std::size_t kAway = 40;
    std::size_t before = gapFrom > kAway ? gapFrom - kAway : 0;
    while (before > 0 && gapFrom - before < kRate / 10 && !steady(before)) --before;
    std::size_t after = gapTo + kAway;
    while (after < recorded.size() && after - gapTo < kRate / 10 && !steady(after)) ++after;
    ASSERT_TRUE(steady(before) && steady(after)) << "no steady ramp beside the pause";
    const int played = static_cast<int>((gapFrom - before) + (after - gapTo));
    const int advanced = forward(placeOf(recorded[before]), placeOf(recorded[after]));
    const int lost = advanced - played;  // negative: played twice
    std::printf("[ pause    ] held %.1f ms; %d samples lost (negative: repeated) at the resume\n",
                (gapTo - gapFrom) * 1000.0 / kRate, lost);
    // The server's timing estimates are good to a few milliseconds; the bound
    // is for sanity only.
    EXPECT_LE(std::abs(lost), kRate / 20) << "before " << recorded[before] << " after "
                                          << recorded[after];
}

}  // namespace
}  // namespace vk::speechlib
