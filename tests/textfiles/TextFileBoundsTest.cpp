// Loading text files that are too large for the program, or for the memory it
// may use, and dropped names that name no file: the input field keeps its text.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/os/RegularFile.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/support/Fixtures.h"
#include "tests/support/Sanitizers.h"
#include "tests/textfiles/TextFileProgram.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

namespace fs = std::filesystem;
using toolkit::DropData;
using toolkit::DropKind;
using toolkit::EventKind;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

class TextFileBoundsTest : public testing::TextFileProgram {
  protected:
    void SetUp() override {
        TextFileProgram::SetUp();
        tk.setText(ids::kInputField, "getippt");
    }

    // Opens `path` through the dialog, or drops it on the window or the field.
    void load(const std::string& how, const fs::path& path) {
        if (how == "dialog") {
            tk.fileDialogAnswers.push_back(path);
            dispatch({EventKind::Menu, 0, ids::kCmdOpenTextFile, {}});
        } else {
            const EventKind kind = how == "window" ? EventKind::WindowDrop : EventKind::ControlDrop;
            dispatch({kind, 0, kind == EventKind::ControlDrop ? ids::kInputField : 0,
                      DropData{DropKind::Files, "", {path}}});
        }
    }
};

TEST_F(TextFileBoundsTest, AHugeFileIsRefusedWithAWarningAndTheTypedTextStays) {
    ASSERT_TRUE(vk::testing::MakeSparseFile(dir / "Gr\xC3\xB6\xC3\x9F"
                                                  "e.txt",
                                            100 * kGiB));
    const std::string bound = std::to_string(os::LoadBound() >> 20);
    for (const std::string how : {"dialog", "window", "field"}) {
        tk.statusBars.at(ids::kStatusBar).texts[1] = "";
        load(how, dir /
                      "Gr\xC3\xB6\xC3\x9F"
                      "e.txt");
        EXPECT_EQ(input(), "getippt") << how;
        // The name in the program's code page.
        EXPECT_EQ(message(),
                  "Datei zu gro\xDF zum Vorlesen: Gr\xF6\xDF"
                  "e.txt (102400 MB, h\xF6"
                  "chstens " +
                      bound + " MB)")
            << how;
        EXPECT_EQ(icon(), ids::kImageWarning) << how;
    }
    EXPECT_EQ(fs::file_size(dir / "Gr\xC3\xB6\xC3\x9F"
                                  "e.txt"),
              100 * kGiB);  // not written
}

TEST_F(TextFileBoundsTest, ADroppedNameThatNamesNoFileIsNotCreated) {
    for (const std::string how : {"window", "field"}) {
        load(how, dir / "weg.txt");
        EXPECT_FALSE(fs::exists(dir / "weg.txt")) << how;
        EXPECT_EQ(input(), "getippt") << how;
        EXPECT_EQ(message(), "Willkommen in Vokarion 1.6") << how;
    }
    // A new name typed into the dialog is created, as ever.
    load("dialog", dir / "neu.txt");
    EXPECT_TRUE(fs::is_regular_file(dir / "neu.txt"));
    EXPECT_EQ(input(), "");
}

// The size of this process's address space in bytes.
std::uint64_t AddressSpace() {
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    return pages * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

TEST_F(TextFileBoundsTest, RunningOutOfMemoryEndsTheLoadNotTheProgram) {
    if (testing::kAddressSanitizer) GTEST_SKIP() << testing::kNoOutOfMemoryUnderAsan;
    // A file at the bound, under an address-space limit that leaves room for
    // half of it: reading it fails to allocate.
    const std::uint64_t bound = os::LoadBound();
    ASSERT_TRUE(vk::testing::MakeSparseFile(dir / "buch.txt", bound));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlim_t most = AddressSpace() + bound / 2;
        const rlimit limit{most, most};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(4);
        for (const std::string how : {"dialog", "field"}) {
            load(how, dir / "buch.txt");
            if (input() != "getippt") ::_exit(1);
            if (message() != "Nicht genug Speicher zum Vorlesen: buch.txt") ::_exit(2);
            if (icon() != ids::kImageWarning) ::_exit(3);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    if (WEXITSTATUS(status) == 4) GTEST_SKIP() << "no address-space limit here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the typed text, 2: the warning, 3: the icon";
}

}  // namespace
}  // namespace vk
