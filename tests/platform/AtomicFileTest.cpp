// Replacing a whole file: the new bytes arrive complete or the old file stays.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/os/AtomicFile.h"

namespace vk::os {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class AtomicFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vokarion-atomic-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        oldMask = ::umask(022);
    }
    void TearDown() override {
        ::umask(oldMask);
        fs::remove_all(dir);
    }
    // The names in a folder: a leftover temporary file shows up here.
    static std::set<std::string> names(const fs::path& folder) {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.insert(entry.path().filename().string());
        return found;
    }

    fs::path dir;
    mode_t oldMask = 0;
};

TEST_F(AtomicFileTest, CreatesANewFileWithTheUmasksMode) {
    const fs::path file = dir / "new.txt";
    const std::string bytes("A\r\n\0\xE4\xF6\xFC\r\n", 9);
    ASSERT_TRUE(WriteFileAtomically(file, bytes));
    EXPECT_EQ(readBytes(file), bytes);
    EXPECT_EQ(modeOf(file), 0644u);
    EXPECT_EQ(names(dir), std::set<std::string>{"new.txt"});

    // A name at the limit of 255 bytes still finds room for its temporary file.
    const std::string longest(251, 'n');
    ASSERT_TRUE(WriteFileAtomically(dir / (longest + ".txt"), "lang"));
    EXPECT_EQ(readBytes(dir / (longest + ".txt")), "lang");

    ::umask(077);
    ASSERT_TRUE(WriteFileAtomically(dir / "private.txt", ""));
    EXPECT_EQ(fs::file_size(dir / "private.txt"), 0u);
    EXPECT_EQ(modeOf(dir / "private.txt"), 0600u);
}

TEST_F(AtomicFileTest, ReplacesAnOldFileAndKeepsItsMode) {
    const fs::path file = dir / "old.txt";
    writeBytes(file, std::string(10000, 'x'));
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    ::umask(077);  // the old mode wins over the umask
    ASSERT_TRUE(WriteFileAtomically(file, "short"));
    EXPECT_EQ(readBytes(file), "short");
    EXPECT_EQ(modeOf(file), 0640u);
    ASSERT_TRUE(WriteFileAtomically(file, ""));
    EXPECT_EQ(fs::file_size(file), 0u);
    EXPECT_EQ(names(dir), std::set<std::string>{"old.txt"});
}

TEST_F(AtomicFileTest, WritesThroughSymbolicLinks) {
    // home/link -> ../data/middle -> target (relative, in another folder).
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "data");
    writeBytes(dir / "data" / "target", "old");
    fs::create_symlink("target", dir / "data" / "middle");
    fs::create_symlink("../data/middle", dir / "home" / "link");

    ASSERT_TRUE(WriteFileAtomically(dir / "home" / "link", "new"));
    EXPECT_TRUE(fs::is_symlink(dir / "home" / "link"));
    EXPECT_TRUE(fs::is_symlink(dir / "data" / "middle"));
    EXPECT_EQ(readBytes(dir / "data" / "target"), "new");
    EXPECT_EQ(names(dir / "home"), std::set<std::string>{"link"});
    EXPECT_EQ(names(dir / "data"), (std::set<std::string>{"middle", "target"}));

    // A dangling link: its target is created, the link stays.
    fs::create_symlink(dir / "data" / "later", dir / "home" / "dangling");
    ASSERT_TRUE(WriteFileAtomically(dir / "home" / "dangling", "made"));
    EXPECT_TRUE(fs::is_symlink(dir / "home" / "dangling"));
    EXPECT_EQ(readBytes(dir / "data" / "later"), "made");
}

TEST_F(AtomicFileTest, RefusesWhatIsNoFileItCouldReplace) {
    fs::create_directories(dir / "folder" / "inside");
    writeBytes(dir / "plain", "plain");
    fs::create_symlink("loop-b", dir / "loop-a");
    fs::create_symlink("loop-a", dir / "loop-b");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    const std::set<std::string> before = names(dir);

    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"a folder in place of the file", dir / "folder"},
        {"a parent that is a regular file", dir / "plain" / "file.txt"},
        {"a missing parent folder", dir / "missing" / "file.txt"},
        {"a loop of links", dir / "loop-a"},
        {"a named pipe", dir / "fifo"},
        {"an empty path", fs::path()},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(WriteFileAtomically(c.path, "bytes")) << c.name;
        EXPECT_EQ(names(dir), before) << c.name;
    }
    EXPECT_EQ(names(dir / "folder"), std::set<std::string>{"inside"});
    EXPECT_EQ(readBytes(dir / "plain"), "plain");
    EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// A write that fails halfway, made real by a file-size limit in a child process
// (root is not stopped by permissions): the old file stays byte for byte and no
// temporary file is left.
TEST_F(AtomicFileTest, AWriteFailingHalfwayLeavesTheOldFile) {
    const fs::path file = dir / "VokarionVorlagen.txt";
    const std::string old = "A\r\nB\r\n";
    writeBytes(file, old);
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        ::_exit(WriteFileAtomically(file, std::string(100000, 'n')) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 3: no limit set";
    EXPECT_EQ(readBytes(file), old);
    EXPECT_EQ(modeOf(file), 0600u);
    EXPECT_EQ(names(dir), std::set<std::string>{"VokarionVorlagen.txt"});
}

}  // namespace
}  // namespace vk::os
