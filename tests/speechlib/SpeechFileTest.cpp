// SpeakToFile's body on a running SpeechService, as the entry point calls it:
// what the caller gives is checked, progress comes in bytes of the text, and a
// stop or a shutdown from another thread ends it with no file left.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "speechlib/Problem.h"
#include "speechlib/SpeechFile.h"
#include "speechlib/SpeechService.h"
#include "speechlib/SpeechSettings.h"
#include "tests/speechlib/RunningService.h"

namespace vk::speechlib {
namespace {

namespace fs = std::filesystem;

// The literal is split after \xDF because the following "e" is a hex digit and would be read as
// part of the escape. Each umlaut is one byte, so size() is the byte count that progress is
// measured against.
constexpr std::string_view kText = "Guten Tag! Sch\xF6ne Gr\xFC\xDF" "e aus K\xF6ln.";

// 400 sentences of 47 bytes make 18,800 bytes, enough work that a stop sent early in the run
// should find the file unfinished.
std::string longText() {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
    return text;
}

// A file that cannot be opened yields an empty string, so comparing with "old" also fails when the
// file is gone.
std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Records the progress calls of one speakToFile run. The callback fills the list under the mutex;
// the tests read it without the lock, but only after speakToFile has returned.
struct Progress {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, std::int32_t>> calls;
    // Runs at the second progress call, despite its name. Set it before speakToFile starts; left
    // empty, nothing is run.
    std::function<void()> onFirst;

    // Static, so it can be passed as a plain function pointer; the object comes back through
    // context.
    static void callback(std::int32_t done, std::int32_t total, void* context) {
        auto* self = static_cast<Progress*>(context);
        std::function<void()> first;
        {
            std::lock_guard lock(self->mutex);
            self->calls.emplace_back(done, total);
            // The size equals 2 just once per run, so the hook cannot start a second thread over
            // one still joinable. It is copied here and called after the lock is released, so it
            // never runs with the mutex held.
            if (self->calls.size() == 2) first = self->onFirst;
        }
        if (first) first();
    }
};

class SpeechFileTest : public RunningService {
  protected:
    // The thread uses service_, so it is joined before the base class shuts the service down and
    // removes the folder. Destroying a thread that is still joinable would end the process.
    void TearDown() override {
        if (stopper_.joinable()) stopper_.join();
        RunningService::TearDown();
    }
    // The folder's names but the speech output's own file.
    std::vector<std::string> namesIn() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            if (entry.path() != settings_.wavFile) names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the tests compare only with an empty list or a single
        // name.
        return names;
    }

    // A member because the progress callback starts it and the test body joins it.
    std::thread stopper_;
};

TEST_F(SpeechFileTest, WhatTheCallerGivesIsChecked) {
    // Kept in a named string because the cases below hold pointers into it.
    const std::string path = (folder_ / "out.wav").string();
    struct Case {
        const char* name;
        const char* text;
        std::int32_t length;
        const char* path;
        std::int32_t format;
    };
    // Each case spoils one argument and leaves the others usable, so a refusal can be traced to
    // it.
    const Case cases[] = {
        {"no text", nullptr, 3, path.c_str(), SPEECH_FILE_WAV},
        {"negative length", "abc", -1, path.c_str(), SPEECH_FILE_WAV},
        {"no path", "abc", 3, nullptr, SPEECH_FILE_WAV},
        {"empty path", "abc", 3, "", SPEECH_FILE_WAV},
        {"format 0", "abc", 3, path.c_str(), 0},
        {"format after MP3", "abc", 3, path.c_str(), SPEECH_FILE_MP3 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the reason left by the case before, so the text checked below must come from this
        // call.
        forgetProblem();
        EXPECT_EQ(speakToFile(service_, c.text, c.length, c.path, c.format, nullptr, nullptr),
                  kFileRefused);
        EXPECT_FALSE(lastProblem().empty());
        EXPECT_TRUE(namesIn().empty());
    }
}

// Progress on a thread of the library's, rising to the text's length; only the
// given bytes are spoken (no closing NUL needed).
TEST_F(SpeechFileTest, WritesTheFileAndTellsProgress) {
    // The extra letters follow kText directly, so reading past the given length would meet text
    // instead of a NUL.
    const std::string text = std::string(kText) + "NICHT DAZU";
    const fs::path target = folder_ / "out.flac";
    Progress progress;
    EXPECT_EQ(speakToFile(service_, text.data(), static_cast<std::int32_t>(kText.size()),
                          target.c_str(), SPEECH_FILE_FLAC, &Progress::callback, &progress),
              0)
        << lastProblem();
    // libsndfile wants the format field zero when opening a file for reading.
    SF_INFO info{};
    SNDFILE* sound = sf_open(target.c_str(), SFM_READ, &info);
    ASSERT_NE(sound, nullptr);
    sf_close(sound);
    EXPECT_EQ(info.channels, 1);
    EXPECT_GT(info.frames, 0);
    // Stops the test here if there were no calls, since back() on an empty vector is undefined.
    ASSERT_FALSE(progress.calls.empty());
    const auto total = static_cast<std::int32_t>(kText.size());
    EXPECT_EQ(progress.calls.back(), std::make_pair(total, total));
    for (std::size_t i = 1; i < progress.calls.size(); ++i)
        EXPECT_LE(progress.calls[i - 1].first, progress.calls[i].first);
    EXPECT_EQ(namesIn(), std::vector<std::string>{"out.flac"});
}

// A stop or a shutdown from another thread while the file is written: no
// file, an old one as it was, the reason told.
TEST_F(SpeechFileTest, AStopOrShutdownFromAnotherThreadEndsIt) {
    const std::string text = longText();
    const fs::path target = folder_ / "out.mp3";
    // The temporary stream closes at the end of the statement, so the old bytes are on disk before
    // speaking starts.
    std::ofstream(target, std::ios::binary) << "old";
    // Stop comes first, since the service takes no more work after a shutdown.
    for (const bool shutdown : {false, true}) {
        SCOPED_TRACE(shutdown ? "shutdown" : "stop");
        Progress progress;
        progress.onFirst = [this, shutdown] {
            // The call is made from a thread of its own, so the progress callback returns without
            // waiting for it. Both captures are copies, as the thread may outlive the callback.
            stopper_ = std::thread([this, shutdown] {
                if (shutdown)
                    service_.shutdown();
                else
                    service_.stop();
            });
        };
        forgetProblem();
        EXPECT_EQ(speakToFile(service_, text.data(), static_cast<std::int32_t>(text.size()),
                              target.c_str(), SPEECH_FILE_MP3, &Progress::callback, &progress),
                  kFileCancelled);
        // Must be joined before the next round assigns stopper_ again; assigning over a joinable
        // thread ends the process.
        if (stopper_.joinable()) stopper_.join();
        EXPECT_EQ(contentsOf(target), "old");
        EXPECT_EQ(namesIn(), std::vector<std::string>{"out.mp3"});
        EXPECT_FALSE(lastProblem().empty());
        ASSERT_FALSE(progress.calls.empty());
        // Progress short of the full length shows that the run was cut off and did not merely
        // finish.
        EXPECT_LT(progress.calls.back().first, static_cast<std::int32_t>(text.size()));
    }
    // After the shutdown nothing runs: refused as not done, no file.
    EXPECT_EQ(speakToFile(service_, kText.data(), static_cast<std::int32_t>(kText.size()),
                          (folder_ / "after.wav").c_str(), SPEECH_FILE_WAV, nullptr, nullptr),
              kFileCancelled);
    EXPECT_FALSE(fs::exists(folder_ / "after.wav"));
}

// A folder already bears the target's name, so the output cannot take its place. The reason is
// searched for as a part of the message, which may hold more.
TEST_F(SpeechFileTest, AFailureGivesItsReason) {
    fs::create_directory(folder_ / "folder");
    forgetProblem();
    EXPECT_EQ(speakToFile(service_, kText.data(), static_cast<std::int32_t>(kText.size()),
                          (folder_ / "folder").c_str(), SPEECH_FILE_OGG_VORBIS, nullptr, nullptr),
              kFileFailed);
    EXPECT_NE(lastProblem().find("Unter diesem Namen steht ein Ordner."), std::string::npos)
        << lastProblem();
    // The existing folder must remain, with nothing written into it.
    EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
}

}  // namespace
}  // namespace vk::speechlib
