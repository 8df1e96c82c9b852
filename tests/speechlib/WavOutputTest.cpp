// The capture file: what the library appends to, what it refuses and leaves
// byte for byte as it was, and how it keeps the file valid while writing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "WavReader.h"
#include "speechlib/DeviceOutput.h"
#include "speechlib/SoundDevice.h"
#include "speechlib/SpeechService.h"
#include "speechlib/WavFile.h"
#include "speechlib/WavOutput.h"

namespace vk::speechlib {
namespace {

namespace fs = std::filesystem;
using test::readWav;

// Owners of a file descriptor or a thread go neither by copy nor by move.
static_assert(!std::is_copy_constructible_v<WavOutput> &&
              !std::is_move_constructible_v<WavOutput> && !std::is_copy_assignable_v<WavOutput> &&
              !std::is_move_assignable_v<WavOutput>);
static_assert(!std::is_move_constructible_v<DeviceOutput> &&
              !std::is_move_assignable_v<DeviceOutput>);
static_assert(!std::is_move_constructible_v<SpeechService> &&
              !std::is_move_assignable_v<SpeechService>);
static_assert(!std::is_move_constructible_v<SoundDevice> &&
              !std::is_move_assignable_v<SoundDevice>);

constexpr int kRate = 22050;
const AudioOutput::Cancelled kNever = [] { return false; };

std::string le16(unsigned v) { return {char(v & 0xFF), char(v >> 8 & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
std::string chunk(const std::string& id, const std::string& body) {
    return id + le32(static_cast<std::uint32_t>(body.size())) + body +
           (body.size() % 2 ? std::string(1, '\0') : "");
}
std::string pcmFormat(unsigned code, unsigned channels, std::uint32_t rate, unsigned bits) {
    const unsigned align = channels * bits / 8;
    return le16(code) + le16(channels) + le32(rate) + le32(rate * align) + le16(align) + le16(bits);
}
std::string extensibleFormat(std::uint32_t rate, unsigned subformat) {
    return pcmFormat(0xFFFE, 1, rate, 16) + le16(22) + le16(16) + le32(4) + le16(subformat) +
           std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
}
std::string samples(const std::vector<short>& values) {
    std::string bytes;
    for (short v : values) bytes += le16(static_cast<unsigned short>(v));
    return bytes;
}
// A RIFF/WAVE file of the given chunks; its RIFF size as stated.
std::string riff(const std::string& chunks) {
    return "RIFF" + le32(4 + chunks.size()) + "WAVE" + chunks;
}

const std::vector<short> kFirst = {1, -2, 300, -32768, 32767};
const std::vector<short> kSecond = {7, 8, 9};

class WavOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokarion-wav-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        file_ = folder_ / "out.wav";
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    // One output with the given samples; false when it was refused.
    bool speak(const std::vector<short>& values, int rate = kRate) {
        WavOutput output(file_, rate);
        if (!output.begin(kNever)) return false;
        EXPECT_TRUE(output.write(values.data(), values.size(), kNever));
        output.end(false);
        return true;
    }
    void writeRaw(const std::string& bytes) {
        std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;
    }
    std::string readRaw(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string readRaw() { return readRaw(file_); }

    fs::path folder_;
    fs::path file_;
};

WavCheck check(const std::string& bytes) {
    return checkWav(
        bytes.size(),
        [&](std::uint64_t offset, void* into, std::size_t size) {
            if (offset > bytes.size() || bytes.size() - offset < size) return false;
            std::memcpy(into, bytes.data() + offset, size);
            return true;
        },
        kRate);
}

TEST_F(WavOutputTest, ANewFileHoldsAnEmptyValidWav) {
    WavOutput output(file_, kRate);
    ASSERT_TRUE(output.prepare());
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.sampleRate, static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(wav.fileSize, WavOutput::kHeaderSize);
}

TEST_F(WavOutputTest, AppendsEachOutput) {
    ASSERT_TRUE(speak(kFirst));
    ASSERT_TRUE(speak(kSecond));
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    std::vector<std::int16_t> both(kFirst.begin(), kFirst.end());
    both.insert(both.end(), kSecond.begin(), kSecond.end());
    EXPECT_EQ(wav.samples, both);
}

// Every kind of file that may sit where the capture goes. Those of exactly our
// sound format, with the samples last, take the new samples behind their own;
// all others are refused and keep every byte.
TEST_F(WavOutputTest, AppendsOnlyToOurFormatAndLeavesEveryOtherFileAlone) {
    const std::string ours = chunk("fmt ", pcmFormat(1, 1, kRate, 16));
    const std::string data = chunk("data", samples(kFirst));
    const std::string list = chunk("LIST", "INFOISFT" + le32(9) + std::string("Vokarion\0", 10));
    struct Case {
        const char* name;
        std::string bytes;
        bool appendable;
    };
    const std::vector<Case> cases = {
        {"text", "kein WAV, nur Text\n", false},
        {"three bytes", "xxx", false},
        {"header cut short", riff(ours + data).substr(0, 20), false},
        {"no data chunk", riff(ours), false},
        {"stereo", riff(chunk("fmt ", pcmFormat(1, 2, kRate, 16)) + data), false},
        {"8 bit", riff(chunk("fmt ", pcmFormat(1, 1, kRate, 8)) + data), false},
        {"44100 Hz", riff(chunk("fmt ", pcmFormat(1, 1, 44100, 16)) + data), false},
        {"float", riff(chunk("fmt ", pcmFormat(3, 1, kRate, 32)) + data), false},
        {"extensible float", riff(chunk("fmt ", extensibleFormat(kRate, 3)) + data), false},
        {"chunk after the samples", riff(ours + data + list), false},
        {"half a sample at the end", riff(ours + data) + "\x01", false},
        {"RIFX", "RIFX" + riff(ours + data).substr(4), false},
        {"ours", riff(ours + data), true},
        {"LIST before the samples", riff(ours + list + data), true},
        {"extensible PCM", riff(chunk("fmt ", extensibleFormat(kRate, 1)) + data), true},
        {"fact chunk", riff(ours + chunk("fact", le32(5)) + data), true},
        // A writer killed before it set the sizes, and one that streamed.
        {"sizes never set", "RIFF" + le32(0) + "WAVE" + ours + "data" + le32(0) + samples(kFirst),
         true},
        {"streamed sizes",
         "RIFF" + le32(0xFFFFFFFF) + "WAVE" + ours + "data" + le32(0xFFFFFFFF) + samples(kFirst),
         true},
        {"empty file", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeRaw(c.bytes);
        WavOutput output(file_, kRate);
        EXPECT_EQ(output.prepare(), c.appendable);
        EXPECT_EQ(output.problem().empty(), c.appendable);
        if (!c.appendable) {
            EXPECT_EQ(readRaw(), c.bytes) << "prepare() changed the file";
            EXPECT_FALSE(speak(kSecond));
            EXPECT_EQ(readRaw(), c.bytes) << "an output changed the file";
            continue;
        }
        // An empty file gets the header of an empty WAV.
        if (!c.bytes.empty()) {
            EXPECT_EQ(readRaw(), c.bytes) << "prepare() changed the file";
        }
        ASSERT_TRUE(speak(kSecond));
        const std::string after = readRaw();
        const std::string appended = samples(kSecond);
        if (c.bytes.empty()) {
            EXPECT_TRUE(readWav(file_).valid());
            EXPECT_EQ(after.substr(WavOutput::kHeaderSize), appended);
            continue;
        }
        // Everything but the two sizes is kept; the new samples follow.
        const WavCheck before = check(c.bytes);
        ASSERT_EQ(after.size(), c.bytes.size() + appended.size());
        EXPECT_EQ(after.substr(c.bytes.size()), appended);
        std::string expected = c.bytes;
        expected.replace(4, 4, le32(static_cast<std::uint32_t>(after.size() - 8)));
        expected.replace(before.dataSizeAt, 4,
                         le32(static_cast<std::uint32_t>(before.dataBytes + appended.size())));
        EXPECT_EQ(after.substr(0, c.bytes.size()), expected);
        const WavCheck now = check(after);
        EXPECT_EQ(now.verdict, WavVerdict::Appendable);
        EXPECT_EQ(now.dataBytes, before.dataBytes + appended.size());
    }
}

TEST_F(WavOutputTest, RefusesWhatIsNotAPlainFileAndFollowsNoLink) {
    const std::string victim =
        riff(chunk("fmt ", pcmFormat(1, 1, kRate, 16)) + chunk("data", samples(kFirst)));
    const fs::path target = folder_ / "target.wav";
    std::ofstream(target, std::ios::binary) << victim;
    struct Case {
        const char* name;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"symbolic link to a WAV file", [&] { fs::create_symlink(target, file_); }},
        {"dangling symbolic link", [&] { fs::create_symlink(folder_ / "nowhere.wav", file_); }},
        {"folder", [&] { fs::create_directory(file_); }},
        {"named pipe", [&] { ASSERT_EQ(mkfifo(file_.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto startedAt = std::chrono::steady_clock::now();
        WavOutput output(file_, kRate);
        EXPECT_FALSE(output.prepare());
        EXPECT_FALSE(output.problem().empty());
        EXPECT_FALSE(output.begin(kNever));
        EXPECT_LT(std::chrono::steady_clock::now() - startedAt, std::chrono::seconds(5));
        EXPECT_EQ(readRaw(target), victim);
        EXPECT_FALSE(fs::exists(folder_ / "nowhere.wav"));
        fs::remove_all(file_);
    }

    WavOutput missing(folder_ / "missing" / "out.wav", kRate);
    EXPECT_FALSE(missing.prepare());
    EXPECT_FALSE(missing.begin(kNever));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

// An output waits while another holds the file, gives up when its request is
// superseded, and appends behind the other's samples once it is done.
TEST_F(WavOutputTest, TakesTurnsWithAnotherWriter) {
    WavOutput first(file_, kRate);
    ASSERT_TRUE(first.begin(kNever));
    ASSERT_TRUE(first.write(kFirst.data(), kFirst.size(), kNever));

    WavOutput second(file_, kRate);
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    EXPECT_FALSE(second.begin([&] { return std::chrono::steady_clock::now() > giveUpAt; }));
    first.end(false);
    ASSERT_TRUE(second.begin(kNever));
    ASSERT_TRUE(second.write(kSecond.data(), kSecond.size(), kNever));
    second.end(false);

    std::vector<std::int16_t> both(kFirst.begin(), kFirst.end());
    both.insert(both.end(), kSecond.begin(), kSecond.end());
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.samples, both);
}

// The sizes are right after every batch, so a process killed mid-output
// leaves a valid file.
TEST_F(WavOutputTest, SizesAreRightWhileTheOutputRuns) {
    WavOutput output(file_, kRate);
    ASSERT_TRUE(output.begin(kNever));
    const std::vector<short> batch(WavOutput::kBatchBytes / 2 + 10, 5);
    ASSERT_TRUE(output.write(batch.data(), batch.size(), kNever));
    const auto running = readWav(file_);
    EXPECT_TRUE(running.valid());
    EXPECT_GE(running.samples.size(), WavOutput::kBatchBytes / 2);
    output.end(true);
    const auto ended = readWav(file_);
    EXPECT_TRUE(ended.valid());
    EXPECT_EQ(ended.samples.size(), batch.size());
}

// A write that fails half-way (here: the process may write no more bytes)
// leaves the samples before it and a header that states them.
TEST_F(WavOutputTest, AFailedWriteLeavesAValidFile) {
    ASSERT_TRUE(speak(kFirst));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{WavOutput::kHeaderSize + 3 * WavOutput::kBatchBytes / 2 + 1,
                           RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        WavOutput output(file_, kRate);
        if (!output.begin(kNever)) _exit(2);
        const std::vector<short> batch(WavOutput::kBatchBytes / 2, 5);
        bool failed = false;
        for (int i = 0; i < 4 && !failed; ++i)
            failed = !output.write(batch.data(), batch.size(), kNever);
        output.end(false);
        _exit(failed && !output.problem().empty() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid()) << wav.fileSize << " bytes, data " << wav.dataSize;
    EXPECT_EQ(wav.samples.size(), kFirst.size() + WavOutput::kBatchBytes / 2);
    EXPECT_TRUE(std::equal(kFirst.begin(), kFirst.end(), wav.samples.begin()));
}

}  // namespace
}  // namespace vk::speechlib
