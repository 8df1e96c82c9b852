// The service behind the entry points, driven directly: work run on its
// engine thread between texts, and how stop and shutdown end that work. Its
// audio goes into a WAV file in a folder of each test's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "WavReader.h"
#include "speechlib/EspeakEngine.h"
#include "speechlib/SpeechService.h"
#include "speechlib/SpeechSettings.h"
#include "tests/speechlib/RunningService.h"

namespace vk::speechlib {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string longText() {
    std::string text;
    for (int i = 0; i < 2000; ++i) text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
    return text;
}

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// A job that waits for its cancellation (for ten seconds at most) and says
// whether it came.
struct WaitForCancel {
    std::atomic<bool> running{false};
    std::atomic<bool> sawCancel{false};
    SpeechService::EngineJob job() {
        return [this](EspeakEngine&, const std::function<bool()>& cancelled) {
            running = true;
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (!cancelled() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(1ms);
            sawCancel = cancelled();
            return !sawCancel;  // a cancelled job reports failure
        };
    }
    void waitUntilRunning() const {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!running && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
    }
};

using SpeechServiceTest = RunningService;

TEST_F(SpeechServiceTest, JobRunsOnTheEngineThreadAndGivesItsResult) {
    const std::thread::id caller = std::this_thread::get_id();
    for (const bool result : {true, false}) {
        std::thread::id ranOn;
        std::size_t samples = 0;
        int sampleRate = 0;
        EXPECT_EQ(service_.runOnEngine([&](EspeakEngine& engine, const std::function<bool()>&) {
            ranOn = std::this_thread::get_id();
            sampleRate = engine.sampleRate();
            // The engine speaks into the job's own sink.
            engine.speak("Hallo Welt.", false, [&](const short*, std::size_t count) {
                samples += count;
                return true;
            });
            return result;
        }),
                  result);
        EXPECT_NE(ranOn, caller);
        EXPECT_NE(ranOn, std::thread::id());
        EXPECT_EQ(sampleRate, 22050);
        EXPECT_GT(samples, 22050u / 4);
    }
    // Nothing of it went to the output.
    EXPECT_EQ(test::readWav(settings_.wavFile).samples.size(), 0u);
}

TEST_F(SpeechServiceTest, JobEndsWhatIsSpokenAndSpeechGoesOnAfterIt) {
    service_.play(longText());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (sizeOf(settings_.wavFile) <= 44 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    ASSERT_GT(sizeOf(settings_.wavFile), 44u);

    std::uintmax_t atStart = 0;
    std::uintmax_t atEnd = 0;
    EXPECT_TRUE(service_.runOnEngine([&](EspeakEngine&, const std::function<bool()>&) {
        atStart = sizeOf(settings_.wavFile);
        std::this_thread::sleep_for(200ms);
        atEnd = sizeOf(settings_.wavFile);
        return true;
    }));
    EXPECT_EQ(atStart, atEnd) << "the text went on while the job ran";

    const std::uintmax_t before = sizeOf(settings_.wavFile);
    service_.play("Hallo.");
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (sizeOf(settings_.wavFile) <= before && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
    EXPECT_GT(sizeOf(settings_.wavFile), before);
}

// stop() and shutdown() come from another thread while the job runs, as
// StopSpeech and DeInitSpeech do; the job is told and ends early.
TEST_F(SpeechServiceTest, StopAndShutdownCancelTheJob) {
    for (const bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown ? "shutdown" : "stop");
        WaitForCancel waiting;
        std::thread other([&] {
            waiting.waitUntilRunning();
            if (shutdown)
                service_.shutdown();
            else
                service_.stop();
        });
        EXPECT_FALSE(service_.runOnEngine(waiting.job()));
        other.join();
        EXPECT_TRUE(waiting.running);
        EXPECT_TRUE(waiting.sawCancel);
    }
    // Shut down: a further job is refused without running.
    bool ran = false;
    EXPECT_FALSE(service_.runOnEngine([&](EspeakEngine&, const std::function<bool()>&) {
        ran = true;
        return true;
    }));
    EXPECT_FALSE(ran);
}

TEST_F(SpeechServiceTest, JobThatThrowsFailsAndTheEngineServesOn) {
    EXPECT_FALSE(service_.runOnEngine([](EspeakEngine&, const std::function<bool()>&) -> bool {
        throw std::runtime_error("broken");
    }));
    EXPECT_TRUE(
        service_.runOnEngine([](EspeakEngine&, const std::function<bool()>&) { return true; }));
}

// A job speaks with the voice and parameters the next text would have.
TEST_F(SpeechServiceTest, JobSpeaksWithTheChosenVoiceAndParameters) {
    const auto loudness = [&] {
        double sum = 0;
        std::size_t count = 0;
        EXPECT_TRUE(service_.runOnEngine([&](EspeakEngine& engine, const std::function<bool()>&) {
            return engine.speak("Hallo Welt.", false, [&](const short* samples, std::size_t n) {
                for (std::size_t i = 0; i < n; ++i) sum += double(samples[i]) * samples[i];
                count += n;
                return true;
            });
        }));
        return count ? sum / double(count) : 0.0;
    };
    const double plain = loudness();
    EXPECT_GT(plain, 0.0);
    service_.setParameter(Parameter::Volume, 0);
    EXPECT_LT(loudness(), plain / 100);
    service_.setParameter(Parameter::Volume, 100);
    EXPECT_NEAR(loudness(), plain, plain * 0.1);  // espeak-ng adds some noise of rand()

    const std::vector<std::string> voices = service_.voices();
    ASSERT_GT(voices.size(), 1u);
    EXPECT_TRUE(service_.setVoice(voices.back()));
    EXPECT_FALSE(service_.setVoice("xx"));
    EXPECT_EQ(service_.voice(), voices.back());
    EXPECT_GT(loudness(), 0.0);
}

// The list is there while a text is spoken and while one is held: the engine
// made it as it started.
TEST_F(SpeechServiceTest, VoicesComeWhileATextIsSpokenOrHeld) {
    service_.play(longText());
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (sizeOf(settings_.wavFile) <= 44 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(service_.voices().empty());
    service_.pause();
    const std::vector<std::string> voices = service_.voices();
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices.front(), "de");
    service_.resume();
}

}  // namespace
}  // namespace vk::speechlib
