// The speech library loaded ahead of its step: what the step then finds is
// what it found without it, and loading it calls nothing in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "app/Program.h"
#include "app/WarmUp.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "speech/SpeechLibrary.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"

namespace vk {
namespace {

// Compares opening the speech library cold with opening it while a WarmUp for the same name is
// alive, then runs the whole program under such a WarmUp. openLibrary reduces one open to three
// plain values, so that two opens can be compared field by field. The fixture points
// VOKARION_FAKE_SPEECH_LOG at a file in a folder of its own, and both tests read that file back to
// learn which entry points were called.
struct Opened {
    bool ok = false;
    std::string failure;
    bool hasInit = false;
};

Opened openLibrary(const std::string& name) {
    speech::SpeechLibrary library;
    Opened opened;
    opened.ok = library.open(name);
    opened.failure = library.openFailure();
    opened.hasInit = library.hasInitSpeech();
    return opened;
}

class WarmUpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test's name keep the folders apart when tests run in parallel, so
        // no run reads another's log.
        dir = std::filesystem::temp_directory_path() /
              ("vokarion-warmup-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        log = dir / "speech.log";
        ::setenv("VOKARION_FAKE_SPEECH_LOG", log.c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir, log;
    testing::ScopedEnv logEnv{"VOKARION_FAKE_SPEECH_LOG", std::nullopt};
};

TEST_F(WarmUpTest, TheOpenStepFindsWhatItFoundWithout) {
    const std::string missing = (dir / "nowhere" / "libSpeech.so").string();
    const std::string notALibrary = (dir / "libSpeech.so").string();
    std::filesystem::create_directories(notALibrary);  // a folder where the file is expected
    for (const std::string& name : {std::string(FAKE_SPEECH_FULL), std::string(FAKE_SPEECH_NO_INIT),
                                    missing, notALibrary}) {
        SCOPED_TRACE(name);
        // The baseline has to be taken before a WarmUp for this name exists.
        const Opened without = openLibrary(name);
        Opened with;
        {
            // The inner scope keeps the WarmUp alive across the open and ends it before the next
            // name.
            const app::WarmUp warmUp(name);
            with = openLibrary(name);
        }
        EXPECT_EQ(with.ok, without.ok);
        EXPECT_EQ(with.failure, without.failure);
        EXPECT_EQ(with.hasInit, without.hasInit);
    }
    // Loading, early or not, calls none of the library's entry points.
    EXPECT_TRUE(readFakeSpeechLog(log).empty());
}

TEST_F(WarmUpTest, StartUpSpeaksAsBeforeWithTheLibraryLoadedAhead) {
    toolkit::ScriptedToolkit tk;
    // Queued before the program starts, so that its event loop finds a close to end on.
    tk.queueClose();
    {
        const app::WarmUp warmUp(FAKE_SPEECH_FULL);
        EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);
    }
    EXPECT_EQ(callNames(readFakeSpeechLog(log)),
              (std::vector<std::string>{"InitSpeech", "PlaySpeech", "DeInitSpeech"}));
    EXPECT_TRUE(tk.boxes.empty());
}

}  // namespace
}  // namespace vk
