#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "speech/SpeechLibrary.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"

namespace vk::speech {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

fs::path fake(const char* folder) { return fs::path(folder) / "libSpeech.so"; }

bool isLoaded(const fs::path& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// Whether a call of this name reached the library since the log was emptied:
// the binding calls only what it resolved, and the fake logs every call.
bool Reached(const ScopedFakeSpeechLog& log, const std::string& name) {
    const std::vector<std::string> names = callNames(log.calls());
    return std::find(names.begin(), names.end(), name) != names.end();
}

class SpeechLibraryTest : public ::testing::Test {
  protected:
    void TearDown() override { library.release(); }

    ScopedFakeSpeechLog log;
    ScopedEnv initResult{"VOKARION_FAKE_INIT_RESULT", std::nullopt};
    ScopedEnv playResult{"VOKARION_FAKE_PLAY_RESULT", std::nullopt};
    SpeechLibrary library;
};

// Every variant of the fake library: what is resolved, and what a run of all
// four calls gives and reaches.
TEST_F(SpeechLibraryTest, UnresolvedEntryPointsCountAsFailedCalls) {
    const struct {
        const char* folder;
        bool init, play, stop, deinit;
        std::vector<std::string> reached;
    } cases[] = {
        {FAKE_SPEECH_DIR_FULL,
         true,
         true,
         true,
         true,
         {"InitSpeech", "PlaySpeech", "StopSpeech", "DeInitSpeech"}},
        {FAKE_SPEECH_DIR_NO_PLAY,
         true,
         false,
         true,
         true,
         {"InitSpeech", "StopSpeech", "DeInitSpeech"}},
        {FAKE_SPEECH_DIR_NO_INIT,
         false,
         true,
         true,
         true,
         {"PlaySpeech", "StopSpeech", "DeInitSpeech"}},
        {FAKE_SPEECH_DIR_NO_STOP,
         true,
         true,
         false,
         true,
         {"InitSpeech", "PlaySpeech", "DeInitSpeech"}},
        {FAKE_SPEECH_DIR_NO_DEINIT,
         true,
         true,
         true,
         false,
         {"InitSpeech", "PlaySpeech", "StopSpeech"}},
        {FAKE_SPEECH_DIR_ONLY_INIT_PLAY, true, true, false, false, {"InitSpeech", "PlaySpeech"}},
        {FAKE_SPEECH_DIR_EMPTY, false, false, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::resize_file(log.path(), 0);
        ASSERT_TRUE(library.open(fake(c.folder).string()));
        EXPECT_TRUE(library.isOpen());
        EXPECT_EQ(library.hasInitSpeech(), c.init);

        EXPECT_EQ(library.InitSpeech(), c.init ? 1 : 0);
        const std::int32_t played = library.PlaySpeech("Hallo", 5);
        if (c.play)
            EXPECT_EQ(played, 0);
        else
            EXPECT_NE(played, 0);
        library.StopSpeech();
        library.DeInitSpeech();
        EXPECT_EQ(Reached(log, "PlaySpeech"), c.play);
        EXPECT_EQ(Reached(log, "StopSpeech"), c.stop);
        EXPECT_EQ(Reached(log, "DeInitSpeech"), c.deinit);
        EXPECT_EQ(callNames(log.calls()), c.reached);
        library.release();
    }
}

TEST_F(SpeechLibraryTest, ALibraryThatCannotBeOpenedLeavesEveryCallFailed) {
    for (const std::string& name :
         {fake(FAKE_SPEECH_DIR_FULL).parent_path().string() + "/missing/libSpeech.so",
          std::string("libVokarionNoSuchSpeech.so")}) {
        SCOPED_TRACE(name);
        fs::resize_file(log.path(), 0);
        EXPECT_FALSE(library.open(name));
        EXPECT_FALSE(library.isOpen());
        EXPECT_FALSE(library.hasInitSpeech());
        EXPECT_EQ(library.InitSpeech(), 0);
        EXPECT_NE(library.PlaySpeech("Hallo", 5), 0);
        library.StopSpeech();
        library.DeInitSpeech();
        EXPECT_TRUE(log.calls().empty());  // nothing resolved
    }
}

TEST_F(SpeechLibraryTest, ResultsAndArgumentsPassThroughUnchanged) {
    ASSERT_TRUE(library.open(fake(FAKE_SPEECH_DIR_FULL).string()));
    const struct {
        const char* init;
        const char* play;
        std::int32_t initResult, playResult;
    } results[] = {
        {"0", "1", 0, 1},
        {"-1", "-1", -1, -1},
        {"2147483647", "7", 2147483647, 7},
        {"1", "0", 1, 0},
    };
    for (const auto& r : results) {
        ScopedEnv init("VOKARION_FAKE_INIT_RESULT", r.init);
        ScopedEnv play("VOKARION_FAKE_PLAY_RESULT", r.play);
        EXPECT_EQ(library.InitSpeech(), r.initResult);
        EXPECT_EQ(library.PlaySpeech("x", 1), r.playResult);
    }

    // Windows-1252 bytes, line breaks, a backslash and a zero inside: the
    // library gets the address and the byte length as they are.
    fs::resize_file(log.path(), 0);
    static const char kText[] =
        "Gr\xFC\xDF"
        "e\r\n\\ \x80\x01 Ende\0dahinter";
    const std::string text(kText, sizeof kText - 1);
    ASSERT_EQ(library.PlaySpeech(text.c_str(), static_cast<std::int32_t>(text.size())), 0);
    ASSERT_EQ(library.PlaySpeech("", 0), 0);
    const auto calls = log.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].length, static_cast<long long>(text.size()));
    EXPECT_EQ(calls[0].text, text);
    EXPECT_EQ(calls[1].length, 0);
    EXPECT_EQ(calls[1].text, "");
    EXPECT_LE(calls[0].ns, calls[1].ns);
}

TEST_F(SpeechLibraryTest, ReleaseUnloadsAndLeavesNothingCallable) {
    const fs::path full = fake(FAKE_SPEECH_DIR_FULL);
    ASSERT_TRUE(library.open(full.string()));
    ASSERT_TRUE(isLoaded(full));
    library.release();
    EXPECT_FALSE(isLoaded(full));
    EXPECT_FALSE(library.isOpen());
    EXPECT_FALSE(library.hasInitSpeech());
    EXPECT_EQ(library.InitSpeech(), 0);
    EXPECT_NE(library.PlaySpeech("Hallo", 5), 0);
    library.StopSpeech();
    library.DeInitSpeech();
    EXPECT_TRUE(log.calls().empty());
    library.release();  // a second release is harmless

    // Opening again, and opening another library, replaces the first one.
    ASSERT_TRUE(library.open(full.string()));
    const fs::path noStop = fake(FAKE_SPEECH_DIR_NO_STOP);
    ASSERT_TRUE(library.open(noStop.string()));
    EXPECT_FALSE(isLoaded(full));
    fs::resize_file(log.path(), 0);
    library.StopSpeech();
    EXPECT_FALSE(Reached(log, "StopSpeech"));
}

// A library of the four entry points alone offers nothing more; our own one
// tells its version, and each optional feature is on only where its entry
// points are there.
TEST_F(SpeechLibraryTest, OptionalEntryPointsSwitchOnlyTheirOwnFeature) {
    ASSERT_TRUE(library.open(fake(FAKE_SPEECH_DIR_ONLY_INIT_PLAY).string()));
    EXPECT_EQ(library.version(), 0);
    EXPECT_EQ(library.lastError(), "");
    EXPECT_FALSE(library.canPause());
    EXPECT_FALSE(library.PauseSpeech());
    EXPECT_FALSE(library.ResumeSpeech());
    EXPECT_FALSE(library.hasEvents());
    EXPECT_FALSE(library.SetSpeechEventCallback(nullptr, nullptr));
    EXPECT_FALSE(library.hasVoices());
    EXPECT_TRUE(library.voices().empty());
    EXPECT_FALSE(library.SetSpeechVoice("de"));
    EXPECT_EQ(library.voice(), "");
    EXPECT_FALSE(library.hasParameters());
    std::int32_t value = 7;
    EXPECT_FALSE(library.GetSpeechParameter(SPEECH_RATE, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(library.canSpeakToFile());
    EXPECT_NE(library.SpeakToFile("Hallo", 5, "/dev/null", SPEECH_FILE_WAV, nullptr, nullptr), 0);

    // The reason of a failure, however long, comes whole up to a bound.
    ASSERT_TRUE(library.open(fake(FAKE_SPEECH_DIR_FULL).string()));
    const std::string reason(1000, 'r');
    ScopedEnv error("VOKARION_FAKE_SPEECH_ERROR", reason);
    EXPECT_EQ(library.lastError(), reason);

    ASSERT_TRUE(library.open(SPEECH_LIBRARY_PATH));
    EXPECT_EQ(library.version(), VOKARION_SPEECH_VERSION);
    library.release();
    EXPECT_EQ(library.version(), 0);
}

}  // namespace
}  // namespace vk::speech
