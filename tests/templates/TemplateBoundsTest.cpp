// A template file too large for the program, or for the memory it may use:
// start-up goes on with the default templates, says why, and the file stays.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "platform/os/RegularFile.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "templates/TemplateFile.h"
#include "templates/Templates.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Sanitizers.h"

namespace vk::templates {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
using toolkit::ControlKind;
using toolkit::ScriptedToolkit;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

const Lines kDefaults = {"Hallo, mein Name ist Anna.", "Heute ist der 23.05.2009.",
                         "Es ist 10:15."};

class TemplateBoundsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = vk::testing::MakeTempFolder("vokarion-tbounds");
        ASSERT_FALSE(dir.empty());
        home.emplace("HOME", dir.string() + "/");
        file = dir / "VokarionVorlagen.txt";
    }
    void TearDown() override { fs::remove_all(dir); }

    // The main window's controls, the default templates, then the file's.
    void start() {
        tk.init();
        tk.openWindow({ids::kMainWindow, "Vokarion 1.6", {425, 460}});
        tk.createControl(ids::kMainWindow, {ids::kInputField, ControlKind::InputField, {}, ""});
        tk.createControl(ids::kMainWindow, {ids::kTemplateBox, ControlKind::DropDownList, {}, ""});
        tk.createStatusBar(ids::kMainWindow, ids::kStatusBar);
        tk.setStatusFields(ids::kStatusBar, {25, 400});
        AddDefaultTemplates(tk, box);
        LoadTemplates(tk, box);
    }
    Lines entries() { return tk.controls.at(ids::kTemplateBox).entries; }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    int icon() { return tk.statusBars.at(ids::kStatusBar).icons[0]; }

    fs::path dir, file;
    std::optional<testing::ScopedEnv> home;
    testing::ScopedEnv user{"USERNAME", "Anna"};
    testing::ScopedClock clock{testing::fixedTime(10, 15, 0, 23, 5, 2009)};
    ScriptedToolkit tk;
    TemplateState box;
};

TEST_F(TemplateBoundsTest, AHugeFileLoadsNoTemplatesWarnsAndIsNeverReplaced) {
    ASSERT_TRUE(vk::testing::MakeSparseFile(file, 100 * kGiB));
    start();
    EXPECT_EQ(entries(), kDefaults);
    EXPECT_EQ(message(),
              "Vorlagendatei zu gro\xDF, keine Vorlagen geladen: VokarionVorlagen.txt "
              "(102400 MB, h\xF6"
              "chstens " +
                  std::to_string(os::LoadBound() >> 20) + " MB)");
    EXPECT_EQ(icon(), ids::kImageWarning);

    // Every command that saves keeps the change in the box and leaves the file.
    tk.setText(ids::kInputField, "Neu");
    SaveAsTemplate(tk, box, {});
    EXPECT_EQ(entries().back(), "Neu");
    tk.comboSelect(ids::kTemplateBox, 0);
    DeleteTemplate(tk, box);
    tk.onMessageBox = [](const ScriptedToolkit::Box&) {};
    DeleteAllTemplates(tk, box);
    EXPECT_EQ(icon(), ids::kImageWarning);  // not told as saved
    EXPECT_EQ(fs::file_size(file), 100 * kGiB);
    Lines names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, Lines{"VokarionVorlagen.txt"});
}

TEST(TemplateFileBound, ReadingAndReplacingStopAtTheBound) {
    const fs::path file =
        fs::temp_directory_path() / ("vokarion-tbound-" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << "A\r\nB\r\n";
    os::FileRead read;
    EXPECT_EQ(ReadTemplateFile(file, &read, 6), "A\r\nB\r\n");
    EXPECT_EQ(read.outcome, os::ReadOutcome::Complete);
    EXPECT_FALSE(TemplateFileTooLarge(file, 6));
    EXPECT_EQ(ReadTemplateFile(file, &read, 5), std::nullopt);
    EXPECT_EQ(read.outcome, os::ReadOutcome::TooLarge);
    EXPECT_EQ(read.size, 6u);
    EXPECT_TRUE(TemplateFileTooLarge(file, 5));
    EXPECT_FALSE(TemplateFileTooLarge(file.string() + "-missing", 0));
    fs::remove(file);
}

// The size of this process's address space in bytes.
std::uint64_t AddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(TemplateBoundsTest, RunningOutOfMemoryAtStartUpLoadsNoTemplatesAndGoesOn) {
    if (testing::kAddressSanitizer) GTEST_SKIP() << testing::kNoOutOfMemoryUnderAsan;
    // A file at the bound, under an address-space limit that leaves room for
    // half of it: reading it fails to allocate.
    const std::uint64_t bound = os::LoadBound();
    ASSERT_TRUE(vk::testing::MakeSparseFile(file, bound));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit{};
        if (::getrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
        const rlim_t unlimited = limit.rlim_cur;
        limit.rlim_cur = AddressSpace() + bound / 2;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
        start();
        if (entries() != kDefaults) ::_exit(1);
        if (message() != "Nicht genug Speicher, keine Vorlagen geladen: VokarionVorlagen.txt")
            ::_exit(2);
        if (icon() != ids::kImageWarning) ::_exit(3);
        // With memory back, a save keeps the change in the box, not in the file.
        limit.rlim_cur = unlimited;
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
        tk.setText(ids::kInputField, "Neu");
        SaveAsTemplate(tk, box, {});
        if (entries().back() != "Neu" || icon() != ids::kImageWarning) ::_exit(5);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the box, 2: the warning, 3: the icon, 5: the save";
    EXPECT_EQ(fs::file_size(file), bound);
}

}  // namespace
}  // namespace vk::templates
