#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "WavReader.h"
#include "speechlib/WavOutput.h"

namespace vk::speechlib {
namespace {

namespace fs = std::filesystem;
using test::readWav;

constexpr int kRate = 22050;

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

    // One output with the given samples.
    void speak(const std::vector<short>& samples, int rate = kRate) {
        WavOutput output(file_, rate);
        ASSERT_TRUE(output.begin());
        ASSERT_TRUE(output.write(samples.data(), samples.size()));
        output.end(false);
    }
    void writeRaw(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }
    std::string readRaw() {
        std::ifstream in(file_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    fs::path folder_;
    fs::path file_;
};

const std::vector<short> kFirst = {1, -2, 300, -32768, 32767};
const std::vector<short> kSecond = {7, 8, 9};

std::vector<std::int16_t> concat(std::vector<short> a, const std::vector<short>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return {a.begin(), a.end()};
}

TEST_F(WavOutputTest, PrepareLeavesAnEmptyValidFile) {
    WavOutput output(file_, kRate);
    ASSERT_TRUE(output.prepare());
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.sampleRate, static_cast<std::uint32_t>(kRate));
    EXPECT_EQ(wav.fileSize, WavOutput::kHeaderSize);
}

TEST_F(WavOutputTest, AppendsEachOutput) {
    speak(kFirst);
    speak(kSecond);
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.samples, concat(kFirst, kSecond));
}

TEST_F(WavOutputTest, GrowsWithEverySampleWhileOutputRuns) {
    WavOutput output(file_, kRate);
    ASSERT_TRUE(output.begin());
    ASSERT_TRUE(output.write(kFirst.data(), kFirst.size()));
    EXPECT_EQ(fs::file_size(file_), WavOutput::kHeaderSize + 2 * kFirst.size());
    output.end(true);
    EXPECT_TRUE(readWav(file_).valid());
}

TEST_F(WavOutputTest, ReplacesWhatIsNotOurFormat) {
    const std::string ourHeaderAt16kHz = [&] {
        speak(kFirst, 16000);
        return readRaw();
    }();
    for (const std::string& before :
         {std::string("kein WAV, nur Text\n"), std::string(3, 'x'), ourHeaderAt16kHz}) {
        writeRaw(before);
        speak(kSecond);
        const auto wav = readWav(file_);
        EXPECT_TRUE(wav.valid());
        EXPECT_EQ(wav.samples, std::vector<std::int16_t>(kSecond.begin(), kSecond.end()));
    }
}

TEST_F(WavOutputTest, TakesUpTheSamplesOfAFileWhoseSizesWereNeverSet) {
    // A writer killed mid-output: header with zero sizes, samples behind it,
    // and half a sample at the end.
    WavOutput(file_, kRate).prepare();
    std::string bytes = readRaw();
    for (short s : kFirst) bytes.append(reinterpret_cast<const char*>(&s), 2);
    bytes += '\x01';
    writeRaw(bytes);

    speak(kSecond);
    const auto wav = readWav(file_);
    EXPECT_TRUE(wav.valid());
    EXPECT_EQ(wav.samples, concat(kFirst, kSecond));
}

TEST_F(WavOutputTest, FailsWhereNoFileCanBeMade) {
    WavOutput output(folder_ / "missing" / "out.wav", kRate);
    EXPECT_FALSE(output.prepare());
    EXPECT_FALSE(output.begin());
}

}  // namespace
}  // namespace vk::speechlib
