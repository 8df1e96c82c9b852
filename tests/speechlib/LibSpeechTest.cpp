// The built libSpeech.so, loaded by its path as the program loads it. Its
// audio goes into a WAV file in a folder of each test's own. Every variable a
// test changes is put back afterwards, so the tests also pass in one process.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <vokarion/speech.h>

#include "MonitorLock.h"
#include "WavReader.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using vk::speechlib::test::readWav;
using vk::speechlib::test::WavContents;

struct SpeechApi {
    std::int32_t (*InitSpeech)() = nullptr;
    std::int32_t (*PlaySpeech)(const char*, std::int32_t) = nullptr;
    std::int32_t (*StopSpeech)() = nullptr;
    std::int32_t (*DeInitSpeech)() = nullptr;
    std::int32_t (*GetSpeechError)(char*, std::int32_t) = nullptr;
    std::int32_t (*PauseSpeech)() = nullptr;
    std::int32_t (*ResumeSpeech)() = nullptr;
    std::int32_t (*GetSpeechVoices)(char*, std::int32_t) = nullptr;
    std::int32_t (*SetSpeechVoice)(const char*) = nullptr;
    std::int32_t (*GetSpeechVoice)(char*, std::int32_t) = nullptr;
    std::int32_t (*SetSpeechParameter)(std::int32_t, std::int32_t) = nullptr;
    std::int32_t (*GetSpeechParameter)(std::int32_t, std::int32_t*) = nullptr;
    decltype(&::SpeakToFile) SpeakToFile = nullptr;
    decltype(&::SetSpeechEventCallback) SetSpeechEventCallback = nullptr;
};

const SpeechApi* loadApi() {
    static const SpeechApi* api = []() -> const SpeechApi* {
        void* library = dlopen(SPEECH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static SpeechApi loaded;
        loaded.InitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "InitSpeech"));
        loaded.PlaySpeech = reinterpret_cast<std::int32_t (*)(const char*, std::int32_t)>(
            dlsym(library, "PlaySpeech"));
        loaded.StopSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "StopSpeech"));
        loaded.DeInitSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "DeInitSpeech"));
        loaded.GetSpeechError = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(
            dlsym(library, "GetSpeechError"));
        loaded.PauseSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "PauseSpeech"));
        loaded.ResumeSpeech = reinterpret_cast<std::int32_t (*)()>(dlsym(library, "ResumeSpeech"));
        loaded.GetSpeechVoices = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(
            dlsym(library, "GetSpeechVoices"));
        loaded.SetSpeechVoice =
            reinterpret_cast<std::int32_t (*)(const char*)>(dlsym(library, "SetSpeechVoice"));
        loaded.GetSpeechVoice = reinterpret_cast<std::int32_t (*)(char*, std::int32_t)>(
            dlsym(library, "GetSpeechVoice"));
        loaded.SetSpeechParameter = reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t)>(
            dlsym(library, "SetSpeechParameter"));
        loaded.GetSpeechParameter = reinterpret_cast<std::int32_t (*)(std::int32_t, std::int32_t*)>(
            dlsym(library, "GetSpeechParameter"));
        loaded.SpeakToFile = reinterpret_cast<decltype(&::SpeakToFile)>(dlsym(library, "SpeakToFile"));
        loaded.SetSpeechEventCallback = reinterpret_cast<decltype(&::SetSpeechEventCallback)>(
            dlsym(library, "SetSpeechEventCallback"));
        return &loaded;
    }();
    return api;
}

// Windows-1252, as the program hands its texts over.
constexpr std::string_view kGreeting =
    "Guten Tag! Sch\xF6ne Gr\xFC\xDF"
    "e aus M\xFCnchen und K\xF6ln.";
constexpr std::string_view kShort = "Hallo Welt.";

// Words per minute: fast speech, short files. Faster still, espeak-ng switches
// to a time stretcher and synthesises several times slower.
constexpr int kRate = 400;
constexpr int kWordsPerSentence = 9;

// A text far longer than any test waits for: minutes of speech even at the
// fastest rate.
std::string longText(int sentences) {
    std::string text;
    for (int i = 1; i <= sentences; ++i) {
        text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
        if (i % 4 == 0) text += "\r\n";
    }
    return text;
}

// Seconds the long text needs at least: its words at the rate, without pauses.
double leastSeconds(int sentences) { return sentences * kWordsPerSentence * 60.0 / kRate; }

std::uintmax_t sizeOf(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    return error ? 0 : size;
}

// Waits until the file holds more than `bytes` bytes.
bool waitForSize(const fs::path& file, std::uintmax_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (sizeOf(file) <= bytes) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Waits until an output has ended: the file holds more samples than
// `samplesBefore`, has stopped growing and its header states its sizes.
WavContents waitForEnd(const fs::path& file, std::size_t samplesBefore) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    std::uintmax_t last = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(40ms);
        const std::uintmax_t size = sizeOf(file);
        if (size == last && size > 44 + 2 * samplesBefore) {
            WavContents wav = readWav(file);
            if (wav.valid()) return wav;
        }
        last = size;
    }
    return readWav(file);
}

// The variables the library reads, as they were before a test.
class SavedEnvironment {
  public:
    SavedEnvironment() {
        for (const char* name : {"VOKARION_SPEECH_WAV", "VOKARION_SPEECH_RATE",
                                 "VOKARION_SPEECH_VOICE", "PULSE_SERVER"}) {
            const char* value = std::getenv(name);
            saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~SavedEnvironment() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

class LibSpeech : public ::testing::Test {
  protected:
    void SetUp() override {
        api_ = loadApi();
        ASSERT_NE(api_, nullptr) << dlerror();
        std::string pattern = (fs::temp_directory_path() / "vokarion-speech-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        wav_ = folder_ / "speech.wav";
        useWav(wav_);
        setenv("VOKARION_SPEECH_RATE", std::to_string(kRate).c_str(), 1);
        unsetenv("VOKARION_SPEECH_VOICE");
    }
    void TearDown() override {
        if (api_) api_->DeInitSpeech();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    static void useWav(const fs::path& file) { setenv("VOKARION_SPEECH_WAV", file.c_str(), 1); }
    std::int32_t init() { return api_->InitSpeech(); }
    std::int32_t play(std::string_view text) {
        return api_->PlaySpeech(text.data(), static_cast<std::int32_t>(text.size()));
    }
    // Seconds of `text` spoken alone, into a file of its own.
    double secondsAlone(std::string_view text) {
        const fs::path file = folder_ / "alone.wav";
        fs::remove(file);
        useWav(file);
        EXPECT_NE(init(), 0);
        EXPECT_EQ(play(text), 0);
        const double seconds = waitForEnd(file, 0).seconds();
        api_->DeInitSpeech();
        useWav(wav_);
        return seconds;
    }

    SavedEnvironment environment_;
    const SpeechApi* api_ = nullptr;
    fs::path folder_;
    fs::path wav_;
};

TEST_F(LibSpeech, SpeaksGermanIntoTheWavFile) {
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kGreeting), 0);
    const WavContents wav = waitForEnd(wav_, 0);
    ASSERT_TRUE(wav.valid()) << "file " << wav.fileSize << ", RIFF " << wav.riffSize << ", data "
                             << wav.dataSize;
    EXPECT_EQ(wav.sampleRate, 22050u);
    EXPECT_GT(wav.seconds(), 1.0);
    EXPECT_LT(wav.seconds(), 10.0);
    EXPECT_GT(vk::speechlib::test::rms(wav.samples), 300.0);
    EXPECT_GT(vk::speechlib::test::peak(wav.samples), 3000);

    // An independent reader agrees.
    if (std::system("command -v sox >/dev/null 2>&1") != 0) return;
    const std::string command = "sox '" + wav_.string() + "' -n stat 2>&1";
    FILE* sox = popen(command.c_str(), "r");
    ASSERT_NE(sox, nullptr);
    std::string report;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, sox)) report += buffer;
    ASSERT_EQ(pclose(sox), 0) << report;
    const auto value = [&](const std::string& label) {
        const auto at = report.find(label);
        return at == std::string::npos ? -1.0 : std::stod(report.substr(report.find(':', at) + 1));
    };
    EXPECT_NEAR(value("Length (seconds)"), wav.seconds(), 0.01) << report;
    EXPECT_GT(value("RMS     amplitude"), 0.01) << report;
}

TEST_F(LibSpeech, LeavesTheProgramsLocaleAlone) {
    // espeak-ng switches the process to a UTF-8 character locale when it loads.
    ASSERT_NE(std::setlocale(LC_CTYPE, "C"), nullptr);
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kShort), 0);
    EXPECT_TRUE(waitForEnd(wav_, 0).valid());
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
}

TEST_F(LibSpeech, RefusesWhatItCannotSpeak) {
    // Not initialised: refused, and stopping or ending is harmless.
    EXPECT_NE(play(kShort), 0);
    EXPECT_EQ(api_->StopSpeech(), 0);
    EXPECT_EQ(api_->DeInitSpeech(), 0);
    EXPECT_FALSE(fs::exists(wav_));

    ASSERT_NE(init(), 0);
    EXPECT_NE(api_->PlaySpeech(nullptr, 5), 0);
    EXPECT_NE(api_->PlaySpeech("Hallo", -1), 0);
    EXPECT_EQ(api_->StopSpeech(), 0);  // nothing spoken
    EXPECT_EQ(play(""), 0);            // nothing to say, but no refusal
    api_->DeInitSpeech();
    const WavContents wav = readWav(wav_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.dataSize, 0u);
}

TEST_F(LibSpeech, SpeaksExactlyTheGivenBytes) {
    setenv("VOKARION_SPEECH_RATE", "200", 1);  // long enough to tell the texts apart
    const double alone = secondsAlone("Hallo Welt");
    ASSERT_GT(alone, 0.4);

    ASSERT_NE(init(), 0);
    // The length counts, not a terminating zero; the text is copied at once.
    std::string buffer = "Hallo Welt, und danach noch sehr viel mehr, das niemand hört";
    ASSERT_EQ(api_->PlaySpeech(buffer.data(), 10), 0);
    buffer.assign(buffer.size(), 'x');
    const WavContents first = waitForEnd(wav_, 0);
    // A zero byte inside the text does not end it.
    ASSERT_EQ(play(std::string_view("Hallo\0Welt", 10)), 0);
    const WavContents second = waitForEnd(wav_, first.samples.size());
    // A short text after a longer one that has ended: the library copies it
    // into the longer one's memory, and nothing of that text is left over.
    ASSERT_EQ(play("Hallo Welt, und danach noch mehr"), 0);
    const WavContents third = waitForEnd(wav_, second.samples.size());
    ASSERT_EQ(play("Hallo Welt"), 0);
    const WavContents fourth = waitForEnd(wav_, third.samples.size());

    ASSERT_TRUE(fourth.valid());
    const double firstSeconds = first.seconds();
    const double secondSeconds = second.seconds() - first.seconds();
    const double fourthSeconds = fourth.seconds() - third.seconds();
    EXPECT_NEAR(firstSeconds, alone, alone * 0.15);
    EXPECT_NEAR(secondSeconds, alone, alone * 0.15);
    EXPECT_GT(third.seconds() - second.seconds(), alone * 1.5);
    EXPECT_NEAR(fourthSeconds, alone, alone * 0.15);
}

TEST_F(LibSpeech, StopEndsTheOutputAtOnce) {
    constexpr int kSentences = 12000;
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(longText(kSentences)), 0);
    // Deep into the text, where the engine works on large pieces of it.
    ASSERT_TRUE(waitForSize(wav_, 36u << 20));
    EXPECT_EQ(api_->StopSpeech(), 0);

    // StopSpeech returns when the output has ended.
    const WavContents wav = readWav(wav_);
    ASSERT_TRUE(wav.valid()) << "file " << wav.fileSize << ", data " << wav.dataSize;
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sizeOf(wav_), wav.fileSize) << "the file grows after StopSpeech";
    EXPECT_LT(wav.seconds(), leastSeconds(kSentences) / 4);

    EXPECT_EQ(api_->StopSpeech(), 0);  // again, with nothing spoken
    EXPECT_EQ(sizeOf(wav_), wav.fileSize);
}

TEST_F(LibSpeech, AppendsEveryOutputToTheFile) {
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kGreeting), 0);
    const WavContents first = waitForEnd(wav_, 0);
    ASSERT_EQ(play(kShort), 0);
    const WavContents second = waitForEnd(wav_, first.samples.size());
    // A later start takes up the file of an earlier one.
    api_->DeInitSpeech();
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kShort), 0);
    const WavContents third = waitForEnd(wav_, second.samples.size());

    for (const WavContents* wav : {&first, &second, &third}) EXPECT_TRUE(wav->valid());
    ASSERT_GT(second.samples.size(), first.samples.size());
    ASSERT_GT(third.samples.size(), second.samples.size());
    EXPECT_TRUE(std::equal(first.samples.begin(), first.samples.end(), second.samples.begin()));
    EXPECT_TRUE(std::equal(second.samples.begin(), second.samples.end(), third.samples.begin()));
}

TEST_F(LibSpeech, NewTextReplacesTheRunningOutput) {
    constexpr int kSentences = 2000;
    const double shortAlone = secondsAlone(kShort);

    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(longText(kSentences)), 0);
    ASSERT_TRUE(waitForSize(wav_, 44));
    ASSERT_EQ(play(kShort), 0);
    const WavContents wav = waitForEnd(wav_, 0);

    ASSERT_TRUE(wav.valid());
    EXPECT_LT(wav.seconds(), leastSeconds(kSentences) / 4) << "the long text went on";
    // The file ends with the new text: speech, not the silence of a cut-off.
    const auto tail = static_cast<std::size_t>(shortAlone * 0.8 * wav.sampleRate);
    ASSERT_GT(wav.samples.size(), tail);
    const std::vector<std::int16_t> end(wav.samples.end() - static_cast<std::ptrdiff_t>(tail),
                                        wav.samples.end());
    EXPECT_GT(vk::speechlib::test::rms(end), 300.0);
}

TEST_F(LibSpeech, DeInitWhileSpeakingEndsOutputAndAllowsANewStart) {
    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(longText(2000)), 0);
    ASSERT_TRUE(waitForSize(wav_, 44));
    EXPECT_EQ(api_->DeInitSpeech(), 0);

    const WavContents stopped = readWav(wav_);
    EXPECT_TRUE(stopped.valid());
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(sizeOf(wav_), stopped.fileSize);

    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kShort), 0);
    EXPECT_TRUE(waitForEnd(wav_, stopped.samples.size()).valid());
}

TEST_F(LibSpeech, RateComesFromTheEnvironment) {
    const double fast = secondsAlone(kGreeting);
    setenv("VOKARION_SPEECH_RATE", "150", 1);
    const double slow = secondsAlone(kGreeting);
    EXPECT_GT(slow, fast * 2);

    // Beyond the engine's range it would write no sound at all (or wrap): the
    // fastest rate it has is taken instead.
    setenv("VOKARION_SPEECH_RATE", "450", 1);
    const double fastest = secondsAlone(kGreeting);
    ASSERT_GT(fastest, 0.5);
    for (const char* beyond : {"99999", "2147483647"}) {
        setenv("VOKARION_SPEECH_RATE", beyond, 1);
        EXPECT_NEAR(secondsAlone(kGreeting), fastest, fastest * 0.1) << beyond;
    }
}

// Init fails cleanly for a missing part, says why when asked, and a later
// start with the part in place succeeds and has nothing to tell. (Missing
// voice data and sound output: see HostileEnvironmentTest.cpp, in processes
// of their own.)
TEST_F(LibSpeech, InitFailsForAMissingPartAndTellsWhy) {
    ASSERT_NE(api_->GetSpeechError, nullptr);
    const auto reason = [&] {
        std::string text(api_->GetSpeechError(nullptr, 0), '\0');
        std::vector<char> buffer(text.size() + 1, 'x');
        EXPECT_EQ(api_->GetSpeechError(buffer.data(), static_cast<std::int32_t>(buffer.size())),
                  static_cast<std::int32_t>(text.size()));
        return std::string(buffer.data());
    };
    const struct {
        const char* variable;
        std::string value;
        std::string reason;  // a part of it, Windows-1252
    } cases[] = {
        {"VOKARION_SPEECH_VOICE", "xx-keine-stimme", "die Stimme \"xx-keine-stimme\""},
        {"VOKARION_SPEECH_WAV", (folder_ / "missing-folder" / "speech.wav").string(),
         (folder_ / "missing-folder" / "speech.wav").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        setenv(c.variable, c.value.c_str(), 1);
        EXPECT_EQ(init(), 0);
        EXPECT_NE(reason().find(c.reason), std::string::npos) << reason();
        // Cut to the room given, with its NUL; the result is the whole length.
        char small[8];
        EXPECT_GT(api_->GetSpeechError(small, sizeof small), 7);
        EXPECT_EQ(std::string(small), reason().substr(0, 7));

        unsetenv("VOKARION_SPEECH_VOICE");
        useWav(wav_);
        EXPECT_NE(init(), 0);
        EXPECT_EQ(reason(), "");
        api_->DeInitSpeech();
    }
}

TEST_F(LibSpeech, PlaysThroughTheSoundServer) {
    if (!std::getenv("PULSE_SERVER") || std::system("command -v parec >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a sound server, see scripts/with-test-services.sh";
    const vk::speechlib::test::MonitorLock alone;
    unsetenv("VOKARION_SPEECH_WAV");
    ASSERT_NE(init(), 0);

    // Record what reaches the default output while the greeting is spoken.
    FILE* recorder = popen(
        "timeout 5 parec --raw --format=s16le --rate=22050 --channels=1 -d @DEFAULT_MONITOR@ "
        "2>/dev/null",
        "r");
    ASSERT_NE(recorder, nullptr);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(play(kGreeting), 0);
    std::vector<std::int16_t> recorded;
    std::int16_t block[4096];
    for (std::size_t n; (n = fread(block, sizeof block[0], std::size(block), recorder)) > 0;)
        recorded.insert(recorded.end(), block, block + n);
    pclose(recorder);
    EXPECT_EQ(api_->StopSpeech(), 0);

    EXPECT_GT(vk::speechlib::test::peak(recorded), 3000) << recorded.size() << " samples recorded";
}

// --- Pause and resume ------------------------------------------------------

// True when the file comes to keep its size for `span`, soon: the output is
// held (a write under way when it was paused may still end first).
bool holdsStill(const fs::path& file, std::chrono::milliseconds span) {
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::uintmax_t before = sizeOf(file);
        std::this_thread::sleep_for(span);
        if (sizeOf(file) == before) return true;
    }
    return false;
}

// espeak-ng draws on the process's rand(): the same text gives the same
// samples only from the same state of it. Each capture runs in a child forked
// from this same point; its exit status tells how it went.
constexpr int kChildFailed = 1;
constexpr int kChildNeverHeld = 2;
template <class Body>
int inChild(Body&& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Paused again and again deep into a long text, the capture goes on where it
// was held: sample for sample what the same text gives unpaused.
TEST_F(LibSpeech, PauseAndResumeKeepEverySampleOfTheCapture) {
    const std::string text = longText(200);
    const fs::path unpausedFile = folder_ / "unpaused.wav";
    const auto speak = [&](const fs::path& file, bool pausing) {
        useWav(file);
        if (init() == 0 || play(text) != 0) return kChildFailed;
        int held = 0;
        if (pausing) {
            for (const std::uintmax_t bytes :
                 {std::uintmax_t{44}, std::uintmax_t{1} << 20, std::uintmax_t{4} << 20}) {
                if (!waitForSize(file, bytes)) return kChildFailed;
                if (api_->PauseSpeech() != 0 || api_->PauseSpeech() != 0) return kChildFailed;
                if (holdsStill(file, 200ms)) ++held;
                if (api_->ResumeSpeech() != 0) return kChildFailed;
            }
        }
        waitForEnd(file, 0);
        api_->DeInitSpeech();
        return pausing && held == 0 ? kChildNeverHeld : 0;
    };
    ASSERT_EQ(inChild([&] { return speak(unpausedFile, false); }), 0);
    ASSERT_EQ(inChild([&] { return speak(wav_, true); }), 0)
        << "2: the text was spoken before a pause could hold it";

    const WavContents unpaused = readWav(unpausedFile);
    const WavContents paused = readWav(wav_);
    ASSERT_TRUE(unpaused.valid());
    ASSERT_TRUE(paused.valid());
    EXPECT_GT(unpaused.samples.size(), std::size_t{4} << 20);
    ASSERT_EQ(paused.samples.size(), unpaused.samples.size());
    EXPECT_TRUE(paused.samples == unpaused.samples);
}

TEST_F(LibSpeech, PauseAndResumeWithNothingToHold) {
    ASSERT_NE(api_->PauseSpeech, nullptr);
    ASSERT_NE(api_->ResumeSpeech, nullptr);
    // Not initialised: refused without harm.
    EXPECT_NE(api_->PauseSpeech(), 0);
    EXPECT_NE(api_->ResumeSpeech(), 0);

    ASSERT_NE(init(), 0);
    EXPECT_EQ(api_->ResumeSpeech(), 0);  // nothing paused
    EXPECT_EQ(api_->PauseSpeech(), 0);   // nothing spoken
    // The next text is not held by that pause.
    ASSERT_EQ(play(kShort), 0);
    EXPECT_GT(waitForEnd(wav_, 0).samples.size(), 0u);
    EXPECT_EQ(api_->ResumeSpeech(), 0);
    EXPECT_EQ(api_->ResumeSpeech(), 0);
    api_->DeInitSpeech();
    EXPECT_NE(api_->PauseSpeech(), 0);
}

// StopSpeech, DeInitSpeech and PlaySpeech act on a held text as on a spoken
// one, and what follows is not held.
TEST_F(LibSpeech, StopDeInitAndPlayWhilePaused) {
    const double shortAlone = secondsAlone(kShort);
    ASSERT_GT(shortAlone, 0.2);

    for (const std::string action : {"stop", "deinit", "play"}) {
        SCOPED_TRACE(action);
        fs::remove(wav_);
        ASSERT_NE(init(), 0);
        ASSERT_EQ(play(longText(2000)), 0);
        ASSERT_TRUE(waitForSize(wav_, 44));
        ASSERT_EQ(api_->PauseSpeech(), 0);
        ASSERT_TRUE(holdsStill(wav_, 100ms));
        const WavContents held = readWav(wav_);
        ASSERT_TRUE(held.valid());
        if (action == "stop") {
            EXPECT_EQ(api_->StopSpeech(), 0);
            // Nothing of the stopped text comes back.
            EXPECT_EQ(api_->ResumeSpeech(), 0);
            EXPECT_TRUE(holdsStill(wav_, 200ms));
        } else if (action == "deinit") {
            EXPECT_EQ(api_->DeInitSpeech(), 0);
            EXPECT_TRUE(holdsStill(wav_, 200ms));
            ASSERT_NE(init(), 0);
        }
        EXPECT_EQ(sizeOf(wav_), held.fileSize);
        // A new text is spoken whole, not held, and the long one is over.
        ASSERT_EQ(play(kShort), 0);
        const WavContents after = waitForEnd(wav_, held.samples.size());
        ASSERT_TRUE(after.valid());
        EXPECT_NEAR(after.seconds() - held.seconds(), shortAlone, shortAlone * 0.1);
        api_->DeInitSpeech();
    }
}

// On the sound server: how soon the monitor falls silent after PauseSpeech
// (printed: when the last sound before the silence reaches a recorder of the
// monitor, which adds its own delay), that it stays silent while paused, and
// that the sound comes back on ResumeSpeech. The bounds are for sanity only.
// The sound server's monitor, recorded with the moment each block of it
// arrived, for telling when a sound was heard.
class TimedRecording {
  public:
    using Clock = std::chrono::steady_clock;

    ~TimedRecording() { stop(); }
    // Starts the recorder and waits for its first samples; false when none come.
    bool start() {
        pipe_ = popen(
            "timeout 10 parec --raw --format=s16le --rate=22050 --channels=1 --latency-msec=10 "
            "-d @DEFAULT_MONITOR@ 2>/dev/null",
            "r");
        if (!pipe_) return false;
        reader_ = std::thread([this] {
            std::int16_t block[128];
            for (std::size_t n; (n = fread(block, sizeof block[0], std::size(block), pipe_)) > 0;) {
                const auto now = Clock::now();
                std::lock_guard lock(mutex_);
                samples_.insert(samples_.end(), block, block + n);
                arrivals_.emplace_back(samples_.size(), now);
            }
        });
        // The recorder takes a while to start.
        const auto deadline = Clock::now() + 5s;
        for (; Clock::now() < deadline; std::this_thread::sleep_for(10ms)) {
            std::lock_guard lock(mutex_);
            if (!samples_.empty()) return true;
        }
        return false;
    }
    void stop() {
        if (pipe_) pclose(pipe_);
        pipe_ = nullptr;
        if (reader_.joinable()) reader_.join();
    }
    // After stop().
    const std::vector<std::int16_t>& samples() const { return samples_; }
    // When the block holding `sample` arrived; never, past the recording.
    Clock::time_point arrived(std::size_t sample) const {
        const auto it = std::upper_bound(arrivals_.begin(), arrivals_.end(), sample,
                                         [](std::size_t s, const auto& a) { return s < a.first; });
        return it == arrivals_.end() ? Clock::time_point::max() : it->second;
    }

  private:
    FILE* pipe_ = nullptr;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::int16_t> samples_;
    std::vector<std::pair<std::size_t, Clock::time_point>> arrivals_;  // samples so far, when
};

TEST_F(LibSpeech, PauseFallsSilentOnTheSoundServer) {
    if (!std::getenv("PULSE_SERVER") || std::system("command -v parec >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a sound server, see scripts/with-test-services.sh";
    const vk::speechlib::test::MonitorLock alone;
    using Clock = std::chrono::steady_clock;
    unsetenv("VOKARION_SPEECH_WAV");
    setenv("VOKARION_SPEECH_RATE", "200", 1);
    ASSERT_NE(init(), 0);

    TimedRecording recording;
    ASSERT_TRUE(recording.start());

    ASSERT_EQ(play(longText(100)), 0);
    std::this_thread::sleep_for(1500ms);
    const auto pausedAt = Clock::now();
    ASSERT_EQ(api_->PauseSpeech(), 0);
    std::this_thread::sleep_for(1500ms);
    const auto resumedAt = Clock::now();
    ASSERT_EQ(api_->ResumeSpeech(), 0);
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(api_->StopSpeech(), 0);
    std::this_thread::sleep_for(300ms);
    recording.stop();

    const std::vector<std::int16_t>& recorded = recording.samples();
    const auto arrived = [&](std::size_t sample) { return recording.arrived(sample); };
    // The pause is the longest silence; null sinks give true zeros.
    std::size_t lastSound = 0, gap = 0, silenceFrom = 0, silenceTo = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (std::abs(int{recorded[i]}) < 64) continue;
        if (lastSound && i - lastSound > gap) {
            gap = i - lastSound;
            silenceFrom = lastSound;
            silenceTo = i;
        }
        lastSound = i;
    }
    ASSERT_GT(silenceFrom, 0u) << "nothing was heard";
    const double gapMs = gap * 1000.0 / 22050;
    const double silentMs =
        std::chrono::duration<double, std::milli>(arrived(silenceFrom) - pausedAt).count();
    const double soundMs =
        std::chrono::duration<double, std::milli>(arrived(silenceTo) - resumedAt).count();
    std::printf(
        "[ pause    ] silent on the monitor %.1f ms after PauseSpeech, sound again %.1f ms "
        "after ResumeSpeech; the silence lasted %.1f ms of %.1f\n",
        silentMs, soundMs, gapMs,
        std::chrono::duration<double, std::milli>(resumedAt - pausedAt).count());
    EXPECT_GT(gapMs, 1000.0);
    EXPECT_LT(silentMs, 500.0);
    EXPECT_GT(silentMs, -50.0);
    EXPECT_LT(soundMs, 500.0);
}

// --- Voices and parameters ------------------------------------------------

// A text from the library as GetSpeechError gives it: asked for its length
// first, then with room for it.
std::string textOf(std::int32_t (*get)(char*, std::int32_t)) {
    const std::int32_t length = get(nullptr, 0);
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, 'x');
    EXPECT_EQ(get(buffer.data(), static_cast<std::int32_t>(buffer.size())), length);
    return std::string(buffer.data());
}

std::vector<std::string> linesOf(const std::string& list) {
    std::vector<std::string> lines;
    for (std::size_t from = 0, end; (end = list.find('\n', from)) != std::string::npos;
         from = end + 1)
        lines.push_back(list.substr(from, end - from));
    return lines;
}

std::int32_t parameter(const SpeechApi* api, std::int32_t which) {
    std::int32_t value = -12345;
    EXPECT_EQ(api->GetSpeechParameter(which, &value), 0) << which;
    return value;
}

TEST_F(LibSpeech, VoicesAndParametersNeedInitSpeech) {
    ASSERT_NE(api_->GetSpeechVoices, nullptr);
    char buffer[16] = "x";
    EXPECT_EQ(api_->GetSpeechVoices(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_NE(api_->SetSpeechVoice("de"), 0);
    EXPECT_EQ(api_->GetSpeechVoice(buffer, sizeof buffer), 0);
    EXPECT_NE(api_->SetSpeechParameter(1, 200), 0);
    std::int32_t value = 0;
    EXPECT_NE(api_->GetSpeechParameter(1, &value), 0);
}

// Every listed voice is German, plain ASCII, listed once and taken by
// SetSpeechVoice; a sample of them speaks, a variant otherwise than "de".
TEST_F(LibSpeech, ListsTheVoicesThatSpeakGerman) {
    ASSERT_NE(init(), 0);
    const std::string list = textOf(api_->GetSpeechVoices);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.back(), '\n');
    const std::vector<std::string> voices = linesOf(list);
    ASSERT_FALSE(voices.empty());
    EXPECT_EQ(voices.front(), "de");
    EXPECT_EQ(textOf(api_->GetSpeechVoice), "de");
    int variants = 0;
    for (const std::string& name : voices) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(name.empty());
        for (const char c : name) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << int(c);
        EXPECT_EQ(std::count(voices.begin(), voices.end(), name), 1);
        EXPECT_NE(name.find("de"), std::string::npos);
        if (name.rfind("de+", 0) == 0) ++variants;
        EXPECT_EQ(api_->SetSpeechVoice(name.c_str()), 0);
        EXPECT_EQ(textOf(api_->GetSpeechVoice), name);
    }
    EXPECT_GT(variants, 0);
    // Cut to the room given, as GetSpeechError does.
    char small[4];
    EXPECT_EQ(api_->GetSpeechVoices(small, sizeof small), static_cast<std::int32_t>(list.size()));
    EXPECT_EQ(std::string(small), list.substr(0, 3));

    // Names not in the list are refused, and the choice stays.
    ASSERT_EQ(api_->SetSpeechVoice("de"), 0);
    for (const char* name : {"", "xx", "de+keine-variante", "en", "DE", "de\n"})
        EXPECT_NE(api_->SetSpeechVoice(name), 0) << name;
    EXPECT_NE(api_->SetSpeechVoice(nullptr), 0);
    EXPECT_EQ(textOf(api_->GetSpeechVoice), "de");

    // Each voice speaks, from the next text on.
    std::size_t spoken = 0;
    std::vector<std::int16_t> plain;
    for (std::size_t i = 0; i < voices.size(); i += 15) {
        SCOPED_TRACE(voices[i]);
        ASSERT_EQ(api_->SetSpeechVoice(voices[i].c_str()), 0);
        ASSERT_EQ(play(kShort), 0);
        const WavContents wav = waitForEnd(wav_, spoken);
        ASSERT_GT(wav.samples.size(), spoken);
        const std::vector<std::int16_t> samples(
            wav.samples.begin() + static_cast<std::ptrdiff_t>(spoken), wav.samples.end());
        EXPECT_GT(vk::speechlib::test::rms(samples), 300.0);
        if (i == 0)
            plain = samples;
        else
            EXPECT_NE(samples, plain) << "sounds as \"de\"";
        spoken = wav.samples.size();
    }
}

TEST_F(LibSpeech, ParametersStayWithinTheirRanges) {
    ASSERT_NE(init(), 0);
    // The defaults: the rate from the environment, the voice's pitch and volume.
    EXPECT_EQ(parameter(api_, SPEECH_RATE), kRate);
    EXPECT_EQ(parameter(api_, SPEECH_PITCH), 50);
    EXPECT_EQ(parameter(api_, SPEECH_VOLUME), 100);
    const struct {
        std::int32_t parameter;
        std::int32_t set;
        std::int32_t kept;
    } cases[] = {
        {SPEECH_RATE, 200, 200},   {SPEECH_RATE, 79, 80},        {SPEECH_RATE, 451, 450},
        {SPEECH_RATE, -1, 80},     {SPEECH_RATE, INT32_MAX, 450}, {SPEECH_PITCH, 0, 0},
        {SPEECH_PITCH, 100, 100},  {SPEECH_PITCH, 101, 100},     {SPEECH_PITCH, -5, 0},
        {SPEECH_VOLUME, 200, 200}, {SPEECH_VOLUME, 201, 200},    {SPEECH_VOLUME, INT32_MIN, 0},
        {SPEECH_VOLUME, 30, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(api_->SetSpeechParameter(c.parameter, c.set), 0) << c.parameter << " " << c.set;
        EXPECT_EQ(parameter(api_, c.parameter), c.kept) << c.parameter << " " << c.set;
    }
    for (const std::int32_t unknown : {0, 4, -1, 1000}) {
        EXPECT_NE(api_->SetSpeechParameter(unknown, 50), 0) << unknown;
        std::int32_t value = 7;
        EXPECT_NE(api_->GetSpeechParameter(unknown, &value), 0) << unknown;
        EXPECT_EQ(value, 7);
    }
    EXPECT_NE(api_->GetSpeechParameter(SPEECH_RATE, nullptr), 0);
}

// A change holds from the next text: the one held by a pause goes on as it
// began; the next is spoken as set.
TEST_F(LibSpeech, ParametersHoldFromTheNextText) {
    const auto secondsOf = [&](std::int32_t which, std::int32_t value) {
        const std::size_t before = readWav(wav_).samples.size();
        EXPECT_EQ(api_->SetSpeechParameter(which, value), 0);
        EXPECT_EQ(play(kGreeting), 0);
        const WavContents wav = waitForEnd(wav_, before);
        return std::vector<std::int16_t>(wav.samples.begin() + static_cast<std::ptrdiff_t>(before),
                                         wav.samples.end());
    };
    ASSERT_NE(init(), 0);
    const std::vector<std::int16_t> plain = secondsOf(SPEECH_VOLUME, 100);
    const std::vector<std::int16_t> slow = secondsOf(SPEECH_RATE, 150);
    EXPECT_GT(slow.size(), plain.size() * 2);
    ASSERT_EQ(api_->SetSpeechParameter(SPEECH_RATE, kRate), 0);
    const std::vector<std::int16_t> quiet = secondsOf(SPEECH_VOLUME, 40);
    const double ratio = vk::speechlib::test::rms(quiet) / vk::speechlib::test::rms(plain);
    EXPECT_GT(ratio, 0.2);
    EXPECT_LT(ratio, 0.6);
    ASSERT_EQ(api_->SetSpeechParameter(SPEECH_VOLUME, 100), 0);
    const std::vector<std::int16_t> high = secondsOf(SPEECH_PITCH, 95);
    EXPECT_NE(high, plain);
    EXPECT_NEAR(double(high.size()), double(plain.size()), plain.size() * 0.15);

    // Silenced while a text is held: that text goes on as loud as it began.
    ASSERT_EQ(api_->SetSpeechParameter(SPEECH_PITCH, 50), 0);
    const std::size_t before = readWav(wav_).samples.size();
    ASSERT_EQ(play(longText(200)), 0);
    ASSERT_TRUE(waitForSize(wav_, 44 + 2 * before + (1u << 20)));
    ASSERT_EQ(api_->PauseSpeech(), 0);
    ASSERT_EQ(api_->SetSpeechParameter(SPEECH_VOLUME, 0), 0);
    ASSERT_TRUE(holdsStill(wav_, 50ms));
    const std::size_t heldAt = readWav(wav_).samples.size();
    ASSERT_EQ(api_->ResumeSpeech(), 0);
    const WavContents whole = waitForEnd(wav_, heldAt);
    ASSERT_GT(whole.samples.size(), heldAt + 22050);
    EXPECT_GT(vk::speechlib::test::rms(std::vector<std::int16_t>(
                  whole.samples.begin() + static_cast<std::ptrdiff_t>(heldAt), whole.samples.end())),
              300.0);
    EXPECT_LT(vk::speechlib::test::rms(secondsOf(SPEECH_VOLUME, 0)), 30.0);
}

// The environment's voice and rate are the defaults at every InitSpeech.
TEST_F(LibSpeech, EnvironmentGivesTheDefaults) {
    setenv("VOKARION_SPEECH_VOICE", "de+f2", 1);
    setenv("VOKARION_SPEECH_RATE", "200", 1);
    ASSERT_NE(init(), 0);
    EXPECT_EQ(textOf(api_->GetSpeechVoice), "de+f2");
    EXPECT_EQ(parameter(api_, SPEECH_RATE), 200);
    ASSERT_EQ(api_->SetSpeechVoice("de"), 0);
    ASSERT_EQ(api_->SetSpeechParameter(SPEECH_RATE, 300), 0);
    api_->DeInitSpeech();

    unsetenv("VOKARION_SPEECH_RATE");
    ASSERT_NE(init(), 0);
    EXPECT_EQ(textOf(api_->GetSpeechVoice), "de+f2");
    EXPECT_EQ(parameter(api_, SPEECH_RATE), 175);  // espeak-ng's normal rate
}

// --- Work that runs long ---------------------------------------------------

// DeInitSpeech from another thread ends a SpeakToFile that runs (it holds no
// entry lock meanwhile); a new start then serves as ever.
TEST_F(LibSpeech, DeInitSpeechEndsASpeakToFileThatRuns) {
    ASSERT_NE(api_->SpeakToFile, nullptr);
    ASSERT_NE(init(), 0);
    const std::string text = longText(4000);
    const fs::path target = folder_ / "long.wav";
    std::atomic<bool> running{false};
    std::atomic<std::int32_t> result{-1};
    std::thread writer([&] {
        running = true;
        result = api_->SpeakToFile(text.data(), static_cast<std::int32_t>(text.size()),
                                   target.c_str(), SPEECH_FILE_WAV, nullptr, nullptr);
    });
    while (!running) std::this_thread::sleep_for(1ms);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(api_->DeInitSpeech(), 0);
    writer.join();
    EXPECT_NE(result.load(), 0);
    EXPECT_FALSE(fs::exists(target));

    ASSERT_NE(init(), 0);
    ASSERT_EQ(play(kShort), 0);
    EXPECT_GT(waitForEnd(wav_, 0).samples.size(), 0u);
}

// Each word is told when it is heard on the sound server, not when it is
// made: the moment of each word's event beside the moment its sound arrives
// on the server's monitor, printed. (Sentences apart by pauses, so that each
// word's sound begins after silence; the recorder's own delay counts too.)
TEST_F(LibSpeech, WordsAreToldAsTheyAreHeard) {
    if (!std::getenv("PULSE_SERVER") || std::system("command -v parec >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs a sound server, see scripts/with-test-services.sh";
    ASSERT_NE(api_->SetSpeechEventCallback, nullptr);
    const vk::speechlib::test::MonitorLock alone;
    using Clock = std::chrono::steady_clock;
    unsetenv("VOKARION_SPEECH_WAV");
    setenv("VOKARION_SPEECH_RATE", "100", 1);  // slow: clear pauses between the sentences
    ASSERT_NE(init(), 0);
    struct Told {
        std::mutex mutex;
        std::vector<Clock::time_point> words;
        bool ended = false;
    } told;
    ASSERT_EQ(api_->SetSpeechEventCallback(
                  [](const SpeechEvent* event, void* context) {
                      auto* t = static_cast<Told*>(context);
                      std::lock_guard lock(t->mutex);
                      if (event->kind == SPEECH_EVENT_WORD) t->words.push_back(Clock::now());
                      if (event->kind == SPEECH_EVENT_END) t->ended = true;
                  },
                  &told),
              0);

    TimedRecording recording;
    ASSERT_TRUE(recording.start());
    ASSERT_EQ(play("Eins. Zwei. Drei. Vier. F\xFCnf."), 0);
    for (int i = 0; i < 600; ++i) {
        {
            std::lock_guard lock(told.mutex);
            if (told.ended) break;
        }
        std::this_thread::sleep_for(10ms);
    }
    std::this_thread::sleep_for(300ms);
    recording.stop();

    std::lock_guard toldLock(told.mutex);
    EXPECT_TRUE(told.ended);
    ASSERT_EQ(told.words.size(), 5u);
    // Where sound begins after at least 50 ms of silence.
    const std::vector<std::int16_t>& recorded = recording.samples();
    std::vector<Clock::time_point> onsets;
    std::size_t lastSound = 0;
    for (std::size_t i = 0; i < recorded.size(); ++i) {
        if (std::abs(int{recorded[i]}) < 64) continue;
        if (onsets.empty() || i - lastSound > 1100) {
            const auto when = recording.arrived(i);
            if (when != Clock::time_point::max()) onsets.push_back(when);
        }
        lastSound = i;
    }
    std::printf("[ words    ] told minus heard, ms:");
    std::size_t matched = 0;
    for (const Clock::time_point word : told.words) {
        double nearest = 1e9;
        for (const Clock::time_point onset : onsets) {
            const double ms = std::chrono::duration<double, std::milli>(word - onset).count();
            if (std::abs(ms) < std::abs(nearest)) nearest = ms;
        }
        std::printf(" %.1f", nearest);
        if (std::abs(nearest) < 500) ++matched;
    }
    std::printf(" (%zu sounds heard)\n", onsets.size());
    // For sanity only: each word's event comes with some sound near it. A
    // recorder starved by a busy machine loses sound; then there is no telling.
    if (onsets.size() == told.words.size()) {
        EXPECT_EQ(matched, told.words.size());
    }
}

// What is heard, told as byte spans of the text as written: a date spoken as
// words is the date, an amount the amount; then the end, and each text has
// its number.
struct Heard {
    std::mutex mutex;
    std::vector<SpeechEvent> events;
    static void take(const SpeechEvent* event, void* context) {
        auto* self = static_cast<Heard*>(context);
        std::lock_guard lock(self->mutex);
        self->events.push_back(*event);
    }
    // The events of text `text` once it has ended, or all there are after 10 s.
    std::vector<SpeechEvent> of(std::int32_t text) {
        for (int i = 0; i < 1000; ++i) {
            {
                std::lock_guard lock(mutex);
                std::vector<SpeechEvent> found;
                for (const SpeechEvent& event : events)
                    if (event.text == text) found.push_back(event);
                if (!found.empty() && found.back().kind == SPEECH_EVENT_END) return found;
            }
            std::this_thread::sleep_for(10ms);
        }
        std::lock_guard lock(mutex);
        return events;
    }
};

TEST_F(LibSpeech, TellsWhichWordOfTheTextIsHeard) {
    ASSERT_NE(api_->SetSpeechEventCallback, nullptr);
    Heard heard;
    EXPECT_NE(api_->SetSpeechEventCallback(&Heard::take, &heard), 0);  // not before InitSpeech
    ASSERT_NE(init(), 0);
    ASSERT_EQ(api_->SetSpeechEventCallback(&Heard::take, &heard), 0);
    const std::string text = "Am 12.03.2025 zahlt J\xF6rg 5,50 \x80. Dann gehen wir.";
    for (std::int32_t number = 1; number <= 2; ++number) {
        SCOPED_TRACE(number);
        ASSERT_EQ(play(text), 0);
        const std::vector<SpeechEvent> events = heard.of(number);
        std::vector<std::string> words, sentences;
        for (const SpeechEvent& event : events) {
            EXPECT_EQ(event.size, static_cast<std::int32_t>(sizeof(SpeechEvent)));
            const std::string span = text.substr(static_cast<std::size_t>(event.offset),
                                                 static_cast<std::size_t>(event.length));
            if (event.kind == SPEECH_EVENT_WORD) words.push_back(span);
            if (event.kind == SPEECH_EVENT_SENTENCE) sentences.push_back(span);
        }
        EXPECT_EQ(words, (std::vector<std::string>{"Am", "12.03.2025", "zahlt", "J\xF6rg",
                                                   "5,50 \x80", "Dann", "gehen", "wir"}));
        EXPECT_EQ(sentences, (std::vector<std::string>{"Am 12.03.2025 zahlt J\xF6rg 5,50 \x80.",
                                                       "Dann gehen wir."}));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().kind, SPEECH_EVENT_END);
        EXPECT_EQ(events.back().offset, static_cast<std::int32_t>(text.size()));
    }
    // Nobody to tell: nothing told.
    ASSERT_EQ(api_->SetSpeechEventCallback(nullptr, nullptr), 0);
    ASSERT_EQ(play("Noch ein Satz."), 0);
    std::this_thread::sleep_for(300ms);
    std::lock_guard lock(heard.mutex);
    for (const SpeechEvent& event : heard.events) EXPECT_LE(event.text, 2);
}

}  // namespace
