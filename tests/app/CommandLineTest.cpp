// The command line: each request, Qt's own options left to the toolkit, and
// what is refused as a usage error.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/CommandLine.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using app::Request;

TEST(CommandLineTest, EachRequestAndItsArguments) {
    // Relative file arguments are expected back as absolute paths, joined to the directory the
    // test runs in; "-" and paths that are already absolute stay as given.
    const fs::path here = fs::current_path();
    const struct {
        std::vector<std::string> arguments;
        Request request;
        fs::path file;
        std::vector<fs::path> inputs;
        std::string format;
    } cases[] = {
        {{"vokarion"}, Request::Window, {}, {}, ""},
        {{"vokarion", "--help"}, Request::Help, {}, {}, ""},
        {{"vokarion", "--version"}, Request::Version, {}, {}, ""},
        {{"vokarion", "brief.txt"}, Request::Open, here / "brief.txt", {}, ""},
        {{"vokarion", "/tmp/a b.txt"}, Request::Open, "/tmp/a b.txt", {}, ""},
        {{"vokarion", "--", "--stopp"}, Request::Open, here / "--stopp", {}, ""},
        {{"vokarion", "--auswahl"}, Request::Selection, {}, {}, ""},
        {{"vokarion", "--zwischenablage"}, Request::Clipboard, {}, {}, ""},
        {{"vokarion", "--stopp"}, Request::Stop, {}, {}, ""},
        {{"vokarion", "--pause"}, Request::Pause, {}, {}, ""},
        {{"vokarion", "--audio", "out"}, Request::Audio, {}, {"-"}, ""},
        {{"vokarion", "--audio", "out", "a.txt", "-", "/b.txt"},
         Request::Audio,
         {},
         {here / "a.txt", "-", "/b.txt"},
         ""},
        {{"vokarion", "--format", "OPUS", "--audio", "out", "a.txt"},
         Request::Audio,
         {},
         {here / "a.txt"},
         "opus"},
        {{"vokarion", "--audio", "out", "--format=mp3"}, Request::Audio, {}, {"-"}, "mp3"},
        // Qt's options, with their values, go to the toolkit.
        {{"vokarion", "-platform", "offscreen", "brief.txt"},
         Request::Open,
         here / "brief.txt",
         {},
         ""},
    };
    for (const auto& c : cases) {
        // Names the row by its last argument, so the first --format row shows up as "a.txt".
        SCOPED_TRACE(c.arguments.back());
        const app::CommandLine line = app::ParseCommandLine(c.arguments);
        // Prints the parser's own reason if a row that should be accepted is refused.
        EXPECT_EQ(line.request, c.request) << line.error;
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.inputs, c.inputs);
        EXPECT_EQ(line.format, c.format);
        // Every audio row names its output "out", which is why one fixed path will do; a row with
        // another output would need a column of its own.
        if (c.request == Request::Audio) {
            EXPECT_EQ(line.output, here / "out");
        }
    }
    // The program's name stays in front and Qt's option keeps its value, while --stopp is the
    // program's own and is taken out.
    EXPECT_EQ(
        app::ParseCommandLine({"vokarion", "-platform", "offscreen", "--stopp"}).toolkitArguments,
        (std::vector<std::string>{"vokarion", "-platform", "offscreen"}));
}

// The rows in turn: an unknown option, two requests at once, two files, --audio without an output,
// an unknown format, --format without --audio, --format without a value, and --help with a file.
TEST(CommandLineTest, WhatIsNotUnderstoodIsAUsageError) {
    const std::vector<std::string> refused[] = {
        {"vokarion", "--gibtsnicht"},
        {"vokarion", "--stopp", "--pause"},
        {"vokarion", "a.txt", "b.txt"},
        {"vokarion", "--audio"},
        {"vokarion", "--audio", "out", "--format", "aiff"},
        {"vokarion", "--format", "wav"},
        {"vokarion", "--format"},
        {"vokarion", "--help", "a.txt"},
    };
    for (const auto& arguments : refused) {
        SCOPED_TRACE(arguments.back());
        const app::CommandLine line = app::ParseCommandLine(arguments);
        EXPECT_EQ(line.request, Request::Usage);
        // A usage request has to come with a reason, or the user would not learn what was refused.
        EXPECT_FALSE(line.error.empty());
    }
    // Pins the documented exit statuses 0, 1 and 2, which scripts may depend on; the rest of the
    // help text can change freely.
    EXPECT_NE(app::HelpText().find("Exit-Status: 0 erledigt, 1 eine Eingabe schlug fehl, 2 "
                                   "falscher Aufruf;"),
              std::string::npos);
    // Compared whole, with its line end; a new version number has to be changed here as well as in
    // the welcome texts the other tests expect.
    EXPECT_EQ(app::VersionText(), "Vokarion 1.6\n");
}

}  // namespace
}  // namespace vk
