// Speech into audio files with the real engine: every format read back by
// libsndfile, a cancel and a failure that leave nothing under the target's
// name (and a file that was there as it was), the German reasons.
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "speechlib/AudioFile.h"
#include "speechlib/EspeakEngine.h"
#include "speechlib/FileSpeech.h"
#include "speechlib/Problem.h"

namespace vk::speechlib {
namespace {

namespace fs = std::filesystem;

// Windows-1252, as the program hands its texts over.
constexpr std::string_view kText =
    "Guten Tag! Sch\xF6ne Gr\xFC\xDF"
    "e aus M\xFCnchen und K\xF6ln. Der Zug f\xE4hrt heute um 12:30 Uhr ab, "
    "etwas sp\xE4ter als sonst.\r\nBitte einsteigen.";

std::string longText() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "Der Zug nach K\xF6ln f\xE4hrt heute etwas sp\xE4ter ab. ";
    return text;
}

struct Sound {
    bool valid = false;
    int rate = 0;
    int channels = 0;
    double seconds = 0;
    int major = 0;  // SF_FORMAT_TYPEMASK part
};

Sound readBack(const fs::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (!sound) return {};
    // Count what decodes, not what a header says.
    std::vector<short> buffer(4096);
    sf_count_t frames = 0;
    for (sf_count_t got; (got = sf_readf_short(sound, buffer.data(), 4096)) > 0;) frames += got;
    sf_close(sound);
    return {true, info.samplerate, info.channels, static_cast<double>(frames) / info.samplerate,
            info.format & SF_FORMAT_TYPEMASK};
}

std::string contentsOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct FormatCase {
    AudioFormat format;
    const char* file;
    int major;
    int rate;  // 0: the engine's
};

const FormatCase kFormats[] = {
    {AudioFormat::Wav, "out.wav", SF_FORMAT_WAV, 0},
    {AudioFormat::Flac, "out.flac", SF_FORMAT_FLAC, 0},
    {AudioFormat::OggVorbis, "out.ogg", SF_FORMAT_OGG, 0},
    {AudioFormat::Opus, "out.opus", SF_FORMAT_OGG, 24000},
    {AudioFormat::Mp3, "out.mp3", SF_FORMAT_MPEG, 0},
};

class FileSpeechTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::path(::testing::TempDir()) /
                  ("filespeech-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_TRUE(engine_.start("de", 300)) << "espeak-ng or its German voice is missing";
        forgetProblem();
    }
    void TearDown() override { fs::remove_all(folder_); }

    FileSpeechResult speak(const fs::path& target, AudioFormat format,
                           std::string_view text = kText,
                           std::function<bool()> cancelled = {}) {
        FileSpeechRequest request;
        request.win1252 = text;
        request.target = target;
        request.format = format;
        request.progress = [this](std::size_t done, std::size_t total) {
            progress_.emplace_back(done, total);
        };
        request.cancelled = std::move(cancelled);
        return speakIntoFile(engine_, request);
    }

    fs::path folder_;
    EspeakEngine engine_;
    std::vector<std::pair<std::size_t, std::size_t>> progress_;
};

// Each format: a valid file at its rate, mono, as long as the WAV of the same
// text, alone in its folder (no temporary left); the progress rises to the
// text's length.
TEST_F(FileSpeechTest, EveryFormatIsWrittenWholeAndReadsBack) {
    const fs::path wav = folder_ / "reference.wav";
    ASSERT_EQ(speak(wav, AudioFormat::Wav), FileSpeechResult::Written);
    const Sound reference = readBack(wav);
    ASSERT_TRUE(reference.valid);
    ASSERT_GT(reference.seconds, 2.0);
    fs::remove(wav);

    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(AudioFile::nameOf(c.format));
        if (!AudioFile::canWrite(c.format)) {
            ADD_FAILURE() << "libsndfile here cannot write " << AudioFile::nameOf(c.format);
            continue;
        }
        progress_.clear();
        const fs::path target = folder_ / c.file;
        ASSERT_EQ(speak(target, c.format), FileSpeechResult::Written) << lastProblem();
        EXPECT_EQ(namesIn(folder_), std::vector<std::string>{c.file});
        const Sound sound = readBack(target);
        ASSERT_TRUE(sound.valid);
        EXPECT_EQ(sound.major, c.major);
        EXPECT_EQ(sound.channels, 1);
        EXPECT_EQ(sound.rate, c.rate ? c.rate : engine_.sampleRate());
        // Lossy coders add a frame or two of delay and padding.
        EXPECT_NEAR(sound.seconds, reference.seconds, 0.15 + reference.seconds * 0.02);

        ASSERT_FALSE(progress_.empty());
        EXPECT_EQ(progress_.back(), std::make_pair(kText.size(), kText.size()));
        for (std::size_t i = 1; i < progress_.size(); ++i)
            EXPECT_LE(progress_[i - 1].first, progress_[i].first);
        fs::remove(target);
    }
}

// A text with nothing to speak still gives a file every format's reader opens.
TEST_F(FileSpeechTest, AnEmptyTextGivesAFileThatOpens) {
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(AudioFile::nameOf(c.format));
        const fs::path target = folder_ / c.file;
        ASSERT_EQ(speak(target, c.format, ""), FileSpeechResult::Written) << lastProblem();
        const Sound sound = readBack(target);
        EXPECT_TRUE(sound.valid);
        EXPECT_EQ(sound.major, c.major);
        EXPECT_LT(sound.seconds, 0.1);
        fs::remove(target);
    }
}

// A cancel midway, with and without a file of that name before: nothing new
// under the name, the old file byte for byte, no temporary left, the reason
// told.
TEST_F(FileSpeechTest, ACancelLeavesNoFileAndAnOldOneIntact) {
    const std::string text = longText();
    for (const FormatCase& c : kFormats) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(AudioFile::nameOf(c.format)) + (existed ? ", old file" : ""));
            const fs::path target = folder_ / c.file;
            const std::string old = "old bytes, not audio";
            if (existed) std::ofstream(target, std::ios::binary) << old;
            forgetProblem();
            int asked = 0;
            // Some buffers of samples go into the file before the cancel.
            const auto cancelled = [&asked] { return ++asked > 50; };
            EXPECT_EQ(speak(target, c.format, text, cancelled), FileSpeechResult::Cancelled);
            if (existed) {
                EXPECT_TRUE(contentsOf(target) == old) << "the old file was changed";
                EXPECT_EQ(namesIn(folder_), std::vector<std::string>{c.file});
            } else {
                EXPECT_TRUE(namesIn(folder_).empty());
            }
            EXPECT_NE(lastProblem().find("abgebrochen"), std::string::npos) << lastProblem();
            fs::remove(target);
        }
    }
}

// A target that cannot be written: the German reason, nothing created.
TEST_F(FileSpeechTest, ABadTargetGivesItsReasonAndNoFile) {
    std::ofstream(folder_ / "plain") << "a file";
    fs::create_directory(folder_ / "folder");
    struct Case {
        const char* name;
        fs::path target;
        std::string reason;  // Windows-1252
    };
    const Case cases[] = {
        {"parent is a regular file", folder_ / "plain" / "out.wav",
         "existiert nicht: \"" + (folder_ / "plain").string() + "\" ist eine Datei"},
        {"a folder as target", folder_ / "folder", "Unter diesem Namen steht ein Ordner."},
        {"missing folder", folder_ / "none" / "out.flac",
         "Der Ordner \"" + (folder_ / "none").string() + "\" existiert nicht."},
        {"no name", folder_ / "folder" / "..", "Unter diesem Namen steht ein Ordner."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        forgetProblem();
        EXPECT_EQ(speak(c.target, AudioFormat::Wav), FileSpeechResult::Failed);
        const std::string problem = lastProblem();
        EXPECT_NE(problem.find("l\xE4sst sich nicht schreiben"), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
        EXPECT_EQ(namesIn(folder_), (std::vector<std::string>{"folder", "plain"}));
        EXPECT_TRUE(fs::is_empty(folder_ / "folder"));
        EXPECT_EQ(contentsOf(folder_ / "plain"), "a file");
        EXPECT_TRUE(progress_.empty());
    }
}

// The disk takes no more bytes midway (here: a file-size limit of the
// process): the reason, no temporary left, the old file as it was. In a child
// process, which alone has the limit.
TEST_F(FileSpeechTest, AWriteThatFailsMidwayLeavesTheOldFile) {
    const std::string text = longText();
    for (const FormatCase& c : kFormats) {
        SCOPED_TRACE(AudioFile::nameOf(c.format));
        const fs::path target = folder_ / c.file;
        const std::string old = "old bytes, not audio";
        std::ofstream(target, std::ios::binary) << old;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{32 * 1024, RLIM_INFINITY};
            setrlimit(RLIMIT_FSIZE, &limit);
            const bool failed = speak(target, c.format, text) == FileSpeechResult::Failed;
            const bool told = lastProblem().find("zu gro\xDF") != std::string::npos;
            _exit(failed ? (told ? 0 : 4) : 3);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "3: not failed, 4: another reason";
        EXPECT_TRUE(contentsOf(target) == old) << "the old file was changed";
        EXPECT_EQ(namesIn(folder_), std::vector<std::string>{c.file});
        fs::remove(target);
    }
}

// A file replaced keeps its mode.
TEST_F(FileSpeechTest, AReplacedFileKeepsItsMode) {
    const fs::path target = folder_ / "out.ogg";
    std::ofstream(target) << "old";
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(speak(target, AudioFormat::OggVorbis), FileSpeechResult::Written) << lastProblem();
    EXPECT_TRUE(readBack(target).valid);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace
}  // namespace vk::speechlib
