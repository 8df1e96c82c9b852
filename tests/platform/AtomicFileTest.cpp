// Replacing a whole file: the new bytes arrive complete or the old file stays.
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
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

struct stat statOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// Runs `body` in a child process and gives its exit code, or 128 + the
// signal that ended it.
int inChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(body());
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

constexpr uid_t kNobody = 65534;
constexpr int kNoUserSwitch = 99;

// Permissions do not stop root, so the cases that need them run as nobody.
bool becomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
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

// Where a rename would fail or change more than the bytes, the file is
// rewritten in place, keeping its links, owner and mode; where it works, the
// temporary file and the rename stay.
TEST_F(AtomicFileTest, SavesARenameCannotDoAreWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
    // dir itself belongs to root (0755): nobody may not create files in it.
    fs::create_directories(dir / "open");
    ASSERT_EQ(::chmod((dir / "open").c_str(), 0777), 0);
    const fs::path lonely = dir / "lonely.txt", linked = dir / "open" / "linked.txt",
                   other = dir / "open" / "other.txt", own = dir / "open" / "own.txt";
    for (const fs::path& file : {lonely, linked, other, own}) writeBytes(file, "alter Inhalt");
    fs::create_hard_link(linked, dir / "open" / "second-name.txt");
    ASSERT_EQ(::chown(lonely.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(linked.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(other.c_str(), 1234, 1234), 0);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(lonely.c_str(), 0640), 0);
    ASSERT_EQ(::chmod(other.c_str(), 0666), 0);

    const struct {
        const char* name;
        fs::path file;
        bool sameInode;  // rewritten in place rather than replaced
    } cases[] = {
        {"a folder we may not write", lonely, true},
        {"a file with two hard links", linked, true},
        {"another user's file", other, true},
        {"our own file in our folder: the rename stays", own, false},
    };
    const std::set<std::string> before = names(dir), beforeOpen = names(dir / "open");
    for (const auto& c : cases) {
        const struct stat old = statOf(c.file);
        // Longer, then shorter than before: no old byte may stay behind.
        for (const std::string& text : {std::string(20000, 'L'), std::string("kurz")}) {
            // Compared save by save: a freed inode number may come back later.
            const ino_t before = statOf(c.file).st_ino;
            const int code = inChild([&] {
                if (!becomeNobody()) return kNoUserSwitch;
                return WriteFileAtomically(c.file, text) ? 0 : 1;
            });
            ASSERT_NE(code, kNoUserSwitch);
            EXPECT_EQ(code, 0) << c.name;
            EXPECT_EQ(readBytes(c.file), text) << c.name;
            EXPECT_EQ(statOf(c.file).st_ino == before, c.sameInode) << c.name;
        }
        const struct stat now = statOf(c.file);
        EXPECT_EQ(now.st_uid, old.st_uid) << c.name;
        EXPECT_EQ(now.st_gid, old.st_gid) << c.name;
        EXPECT_EQ(now.st_mode, old.st_mode) << c.name;
        EXPECT_EQ(now.st_nlink, old.st_nlink) << c.name;
    }
    EXPECT_EQ(readBytes(dir / "open" / "second-name.txt"), "kurz");
    EXPECT_EQ(names(dir), before);
    EXPECT_EQ(names(dir / "open"), beforeOpen);

    // A new file in the folder we may not write cannot be made, and says why.
    EXPECT_EQ(inChild([&] {
                  if (!becomeNobody()) return kNoUserSwitch;
                  return WriteFileAtomically(dir / "new.txt", "x").error;
              }),
              EACCES);
    EXPECT_EQ(names(dir), before);
}

// No room for a second copy: where the new text fits where the old one stood,
// it is written in place; where it does not, the old file stays whole.
TEST_F(AtomicFileTest, ANearlyFullDiskRewritesInPlaceWhereTheTextFits) {
    const fs::path file = dir / "voll.txt";
    const int code = inChild([&] {
        // A small file system of our own, seen by this process alone.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=64k") != 0)
            return 77;
        if (!WriteFileAtomically(file, std::string(40000, 'a'))) return 1;
        // Twice 40 KB do not fit into 64 KB.
        if (!WriteFileAtomically(file, std::string(40000, 'b'))) return 2;
        if (readBytes(file) != std::string(40000, 'b')) return 3;
        if (!WriteFileAtomically(file, std::string(30000, 'c'))) return 4;
        if (readBytes(file) != std::string(30000, 'c')) return 5;
        // 70 KB fit nowhere: refused before an old byte is touched.
        if (WriteFileAtomically(file, std::string(70000, 'd')).error != ENOSPC) return 6;
        if (readBytes(file) != std::string(30000, 'c')) return 7;
        if (names(dir) != std::set<std::string>{"voll.txt"}) return 8;
        return 0;
    });
    if (code == 77) GTEST_SKIP() << "no private mount of a small file system here";
    EXPECT_EQ(code, 0) << "the step that failed";
}

// A save stopped dead midway (here: killed with SIGKILL when the file-size
// limit is reached) leaves its temporary file; the next clean-up removes it.
TEST_F(AtomicFileTest, ATemporaryLeftByAKilledSaveIsRemovedLater) {
    const fs::path file = dir / "VokarionVorlagen.txt";
    writeBytes(file, "A\r\n");
    const int code = inChild([&] {
        ::signal(SIGXFSZ, [](int) { ::kill(::getpid(), SIGKILL); });
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        WriteFileAtomically(file, std::string(100000, 'n'));
        return 1;
    });
    ASSERT_EQ(code, 128 + SIGKILL);
    EXPECT_EQ(readBytes(file), "A\r\n");
    std::set<std::string> left = names(dir);
    left.erase("VokarionVorlagen.txt");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(IsTemporaryName(*left.begin())) << *left.begin();
    EXPECT_EQ(fs::file_size(dir / *left.begin()), 4096u);

    EXPECT_EQ(RemoveStaleTemporaries(dir), 1);
    EXPECT_EQ(names(dir), std::set<std::string>{"VokarionVorlagen.txt"});
}

// Only our own temporary files go, and only those no running save holds.
TEST_F(AtomicFileTest, RemovesOnlyStaleTemporariesOfOurOwn) {
    const std::string stale = ".a.txt.vokarion-abcdefgh.tmp", held = ".a.txt.vokarion-held0123.tmp";
    writeBytes(dir / stale, "halb");
    writeBytes(dir / held, "halb");
    const char* kept[] = {
        "a.txt.vokarion-abcdefgh.tmp",   // not hidden
        ".a.txt.tmpabcdefgh",            // no mark of ours
        ".a.txt.vokarion-ABCDEFGH.tmp",  // letters we never use
        ".a.txt.vokarion-abcdefg.tmp",   // one too few
        ".vokarion-abcdefgh.tmp",        // no target name
    };
    for (const char* name : kept) writeBytes(dir / name, "fremd");
    fs::create_directory(dir / ".d.vokarion-abcdefgh.tmp");
    writeBytes(dir / "ziel", "ziel");
    fs::create_symlink("ziel", dir / ".l.vokarion-abcdefgh.tmp");

    // Another process holds the lock, as a save in progress does.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open((dir / held).c_str(), O_RDWR);
        char byte = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &byte, 1);
        (void)!::read(done[0], &byte, 1);
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');

    std::set<std::string> expected = names(dir);
    expected.erase(stale);
    EXPECT_EQ(RemoveStaleTemporaries(dir), 1);
    EXPECT_EQ(names(dir), expected);

    ASSERT_EQ(::write(done[1], "x", 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    EXPECT_EQ(RemoveStaleTemporaries(dir), 1);
    expected.erase(held);
    EXPECT_EQ(names(dir), expected);
    EXPECT_EQ(readBytes(dir / "ziel"), "ziel");
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);

    // A save of a file takes that file's stale temporaries with it.
    writeBytes(dir / ".b.txt.vokarion-zzzzzzzz.tmp", "halb");
    ASSERT_TRUE(WriteFileAtomically(dir / "b.txt", "neu"));
    expected.insert("b.txt");
    EXPECT_EQ(names(dir), expected);
}

}  // namespace
}  // namespace vk::os
