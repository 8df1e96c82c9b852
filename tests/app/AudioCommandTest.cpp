// vokarion --audio: the files the inputs become, and what is refused before
// anything is spoken. The speaking itself: tests/e2e/audio-cli.sh.
#include <gtest/gtest.h>
#include <vokarion/speech.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/AudioCommand.h"
#include "app/CommandLine.h"

namespace vk {
namespace {

namespace fs = std::filesystem;

// Fills in the parsed line by hand, so the plan is tested apart from ParseCommandLine: paths reach
// PlanAudio just as the rows below write them, with no current directory put in front.
app::CommandLine AudioLine(fs::path output, std::vector<fs::path> inputs, std::string format) {
    app::CommandLine line;
    line.request = app::Request::Audio;
    line.output = std::move(output);
    line.inputs = std::move(inputs);
    line.format = std::move(format);
    return line;
}

// PlanAudio is told by the flag whether the output is a folder, so no row depends on what exists
// on the disk.
TEST(AudioCommandTest, WhatEachInputBecomes) {
    struct Expected {
        fs::path output;
        std::int32_t format;
    };
    const struct {
        fs::path output;
        // Decides what the path alone cannot: "/out" with true is a folder to fill, while "/out/a"
        // with false is a file name that still lacks its extension.
        bool folder;
        std::vector<fs::path> inputs;
        std::string format;
        // One entry for each input, in the order of the inputs.
        std::vector<Expected> expected;
    } cases[] = {
        // A folder: the input's name with the format's extension; ogg unless --format.
        {"/out",
         true,
         {"/in/brief.txt", "/in/notiz", "-", "/in/.versteckt"},
         "",
         {{"/out/brief.ogg", SPEECH_FILE_OGG_VORBIS},
          {"/out/notiz.ogg", SPEECH_FILE_OGG_VORBIS},
          {"/out/stdin.ogg", SPEECH_FILE_OGG_VORBIS},
          {"/out/.versteckt.ogg", SPEECH_FILE_OGG_VORBIS}}},
        {"/out/", true, {"/in/brief.txt"}, "mp3", {{"/out/brief.mp3", SPEECH_FILE_MP3}}},
        // A file name: its extension, in any case, chooses; --format may agree.
        {"/out/a.wav", false, {"/in/brief.txt"}, "", {{"/out/a.wav", SPEECH_FILE_WAV}}},
        {"/out/a.FLAC", false, {"-"}, "flac", {{"/out/a.FLAC", SPEECH_FILE_FLAC}}},
        {"/out/a.opus", false, {"-"}, "", {{"/out/a.opus", SPEECH_FILE_OPUS}}},
        // Without one of the five extensions: that of --format, or .ogg, appended.
        {"/out/a", false, {"-"}, "", {{"/out/a.ogg", SPEECH_FILE_OGG_VORBIS}}},
        {"/out/a.txt", false, {"-"}, "wav", {{"/out/a.txt.wav", SPEECH_FILE_WAV}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.string());
        const app::AudioPlan plan =
            app::PlanAudio(AudioLine(c.output, c.inputs, c.format), c.folder);
        EXPECT_EQ(plan.error, "");
        // Fatal on a mismatch, because the loop below indexes plan.jobs by the expected count and
        // would read past the end of a shorter plan.
        ASSERT_EQ(plan.jobs.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(plan.jobs[i].input, c.inputs[i]);
            EXPECT_EQ(plan.jobs[i].output, c.expected[i].output);
            EXPECT_EQ(plan.jobs[i].format, c.expected[i].format);
        }
    }
}

// The rows: two inputs for one output file, a format at odds with the extension, standard input
// named twice, and two inputs from different folders that would both become a.ogg.
TEST(AudioCommandTest, UsageErrorsBeforeAnythingIsSpoken) {
    const struct {
        fs::path output;
        bool folder;
        std::vector<fs::path> inputs;
        std::string format;
        std::string says;
    } cases[] = {
        {"/out/a.ogg", false, {"/in/a.txt", "/in/b.txt"}, "", "nur eine EINGABE"},
        {"/out/a.ogg", false, {"/in/a.txt"}, "wav", "passt nicht zur Endung von a.ogg"},
        {"/out", true, {"-", "/in/a.txt", "-"}, "", "nur einmal"},
        {"/out", true, {"/in/a.txt", "/other/a.md"}, "", "dieselbe Audiodatei a.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const app::AudioPlan plan =
            app::PlanAudio(AudioLine(c.output, c.inputs, c.format), c.folder);
        // Looks for a fragment only, so the wording around it may change; the whole message is
        // printed on failure.
        EXPECT_NE(plan.error.find(c.says), std::string::npos) << plan.error;
        // A refusal drops the whole plan: with "-", "/in/a.txt", "-" the first two inputs get no
        // job either.
        EXPECT_TRUE(plan.jobs.empty());
    }
}

}  // namespace
}  // namespace vk
