// The template file's format, both ways, and opening it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "templates/TemplateFile.h"

namespace vk::templates {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(TemplateFileFormat, ReadsEveryLineEndAndWritesCrLf) {
    const struct {
        const char* name;
        std::string file;
        Lines templates;
        std::string saved;  // the bytes written back
    } cases[] = {
        {"A, empty line, B", "A\r\n\r\nB\r\n", {"A", "B"}, "A\r\nB\r\n"},
        {"LF alone", "A\n\nB\n", {"A", "B"}, "A\r\nB\r\n"},
        {"CR alone", "A\r\rB\r", {"A", "B"}, "A\r\nB\r\n"},
        {"zero byte", std::string("A\0B\0\0C", 6), {"A", "B", "C"}, "A\r\nB\r\nC\r\n"},
        {"no final line end", "A\r\nB", {"A", "B"}, "A\r\nB\r\n"},
        {"mixed ends", "A\n\rB\r\n\nC", {"A", "B", "C"}, "A\r\nB\r\nC\r\n"},
        {"blanks only", "   \r\n \t \r\n", {"   ", " \t "}, "   \r\n \t \r\n"},
        {"blanks kept at both ends", "  A  \r\n", {"  A  "}, "  A  \r\n"},
        {"duplicates",
         "A\r\nA\r\nEs ist 19:06.\r\n",
         {"A", "A", "Es ist 19:06."},
         "A\r\nA\r\nEs ist 19:06.\r\n"},
        {"Windows-1252 bytes unchanged",
         "s\xFC\xDF \x80\x81\xFF\r\n",
         {"s\xFC\xDF \x80\x81\xFF"},
         "s\xFC\xDF \x80\x81\xFF\r\n"},
        {"empty file", "", {}, ""},
        {"line ends only", "\r\n\n\r\r\n", {}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseTemplates(c.file), c.templates) << c.name;
        EXPECT_EQ(FormatTemplates(c.templates), c.saved) << c.name;
    }
}

TEST(TemplateFileFormat, AMultiLineTemplateComesBackAsOnePerLine) {
    const std::string saved = FormatTemplates({"Zeile 1\r\nZeile 2\r\n\r\nZeile 3", "B"});
    EXPECT_EQ(saved, "Zeile 1\r\nZeile 2\r\n\r\nZeile 3\r\nB\r\n");
    EXPECT_EQ(ParseTemplates(saved), (Lines{"Zeile 1", "Zeile 2", "Zeile 3", "B"}));
}

TEST(TemplateFileFormat, StandsDirectlyInTheHomeFolder) {
    EXPECT_EQ(TemplateFilePath("/home/anna/"), fs::path("/home/anna/VokarionVorlagen.txt"));
    EXPECT_EQ(TemplateFilePath(""), fs::path("/VokarionVorlagen.txt"));
}

class TemplateFileOpen : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vokarion-tplfile-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(TemplateFileOpen, CreatesAMissingFileEmpty) {
    const fs::path file = dir / "VokarionVorlagen.txt";
    EXPECT_EQ(ReadTemplateFile(file), std::string());
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(TemplateFileOpen, GivesNothingForWhatIsNoFile) {
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // must not block
    for (const fs::path& path : {dir / "folder", dir / "plain" / "VokarionVorlagen.txt",
                                 dir / "missing" / "VokarionVorlagen.txt", dir / "fifo"})
        EXPECT_EQ(ReadTemplateFile(path), std::nullopt) << path;
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace vk::templates
