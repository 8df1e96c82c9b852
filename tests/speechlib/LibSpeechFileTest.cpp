// SpeakToFile of the built libSpeech.so, loaded by its path as the program
// loads it: each format written whole, StopSpeech from another thread ends it
// with no file, GetSpeechError tells why in German.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sndfile.h>
#include <stdlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <vokarion/speech.h>

namespace {

namespace fs = std::filesystem;

struct Api {
    decltype(&InitSpeech) init = nullptr;
    decltype(&StopSpeech) stop = nullptr;
    decltype(&DeInitSpeech) deinit = nullptr;
    decltype(&GetSpeechError) error = nullptr;
    decltype(&SpeakToFile) speakToFile = nullptr;
};

const Api* loadApi() {
    static const Api* api = []() -> const Api* {
        void* library = dlopen(SPEECH_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static Api loaded;
        loaded.init = reinterpret_cast<decltype(&InitSpeech)>(dlsym(library, "InitSpeech"));
        loaded.stop = reinterpret_cast<decltype(&StopSpeech)>(dlsym(library, "StopSpeech"));
        loaded.deinit = reinterpret_cast<decltype(&DeInitSpeech)>(dlsym(library, "DeInitSpeech"));
        loaded.error = reinterpret_cast<decltype(&GetSpeechError)>(dlsym(library, "GetSpeechError"));
        loaded.speakToFile =
            reinterpret_cast<decltype(&SpeakToFile)>(dlsym(library, "SpeakToFile"));
        return &loaded;
    }();
    return api;
}

constexpr std::string_view kText =
    "Guten Tag! Sch\xF6ne Gr\xFC\xDF"
    "e aus M\xFCnchen und K\xF6ln.";

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LibSpeechFile : public ::testing::Test {
  protected:
    void SetUp() override {
        api_ = loadApi();
        ASSERT_NE(api_, nullptr) << dlerror();
        if (!api_->speakToFile) GTEST_SKIP() << "the library exports no SpeakToFile";
        std::string pattern = (fs::temp_directory_path() / "vokarion-tofile-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // Its own speech into a file of the test's, not to a sound server.
        setenv("VOKARION_SPEECH_WAV", (folder_ / "speech.wav").c_str(), 1);
        setenv("VOKARION_SPEECH_RATE", "400", 1);
        ASSERT_NE(api_->init(), 0);
    }
    void TearDown() override {
        if (stopper_.joinable()) stopper_.join();
        if (api_ && api_->speakToFile) api_->deinit();
        unsetenv("VOKARION_SPEECH_WAV");
        unsetenv("VOKARION_SPEECH_RATE");
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    std::string error() const {
        char buffer[1024] = {};
        api_->error(buffer, sizeof buffer);
        return buffer;
    }

    const Api* api_ = nullptr;
    fs::path folder_;
    std::thread stopper_;
};

TEST_F(LibSpeechFile, EveryFormatIsWrittenWhole) {
    struct Case {
        std::int32_t format;
        const char* name;
        int rate;
    };
    const Case cases[] = {{SPEECH_FILE_WAV, "out.wav", 22050},
                          {SPEECH_FILE_FLAC, "out.flac", 22050},
                          {SPEECH_FILE_OGG_VORBIS, "out.ogg", 22050},
                          {SPEECH_FILE_OPUS, "out.opus", 24000},
                          {SPEECH_FILE_MP3, "out.mp3", 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = folder_ / c.name;
        ASSERT_EQ(api_->speakToFile(kText.data(), static_cast<std::int32_t>(kText.size()),
                                    target.c_str(), c.format, nullptr, nullptr),
                  0)
            << error();
        SF_INFO info{};
        SNDFILE* sound = sf_open(target.c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr);
        sf_close(sound);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, c.rate);
        EXPECT_GT(static_cast<double>(info.frames) / info.samplerate, 1.0);
    }
}

struct Stopper {
    const Api* api;
    std::thread* thread;
    std::atomic<int> calls{0};
    static void progress(std::int32_t, std::int32_t, void* context) {
        auto* self = static_cast<Stopper*>(context);
        if (++self->calls == 2) *self->thread = std::thread([api = self->api] { api->stop(); });
    }
};

TEST_F(LibSpeechFile, StopSpeechFromAnotherThreadLeavesTheOldFile) {
    std::string text;
    for (int i = 0; i < 400; ++i) text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
    const fs::path target = folder_ / "out.ogg";
    std::ofstream(target, std::ios::binary) << "old";
    Stopper stopper{api_, &stopper_};
    EXPECT_NE(api_->speakToFile(text.data(), static_cast<std::int32_t>(text.size()),
                                target.c_str(), SPEECH_FILE_OGG_VORBIS, &Stopper::progress,
                                &stopper),
              0);
    if (stopper_.joinable()) stopper_.join();
    EXPECT_EQ(contentsOf(target), "old");
    EXPECT_NE(error().find("abgebrochen"), std::string::npos) << error();
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_)) ++files;
    EXPECT_LE(files, 2u);  // the old file, maybe the speech output's own
}

TEST_F(LibSpeechFile, AFolderAsTargetGivesTheReason) {
    fs::create_directory(folder_ / "folder");
    EXPECT_NE(api_->speakToFile(kText.data(), static_cast<std::int32_t>(kText.size()),
                                (folder_ / "folder").c_str(), SPEECH_FILE_WAV, nullptr, nullptr),
              0);
    EXPECT_NE(error().find("Unter diesem Namen steht ein Ordner."), std::string::npos) << error();
    EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
}

}  // namespace
