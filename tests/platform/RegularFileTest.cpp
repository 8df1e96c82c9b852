// Reading the program's own files: regular files only, whole, never blocking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/os/RegularFile.h"

namespace vk::os {
namespace {

namespace fs = std::filesystem;

class RegularFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("vokarion-regular-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// The descriptor open on `path` in this process, or -1.
int DescriptorOn(const fs::path& path) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) == path)
            return std::stoi(entry.path().filename().string());
    }
    return -1;
}

std::size_t OpenDescriptors() {
    const fs::directory_iterator fds("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(fs::begin(fds), fs::end(fds)));
}

TEST_F(RegularFileTest, AppendsTheWholeFileToWhatIsThere) {
    // Around the first guess of an empty file's size and far beyond it, with
    // every byte value, zero bytes included.
    for (std::size_t size : {0u, 1u, 65535u, 65536u, 65537u, 300001u}) {
        std::string content(size, '\0');
        for (std::size_t i = 0; i < size; ++i) content[i] = static_cast<char>(i * 7);
        const fs::path file = dir / "file";
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(content.data(), static_cast<std::streamsize>(size));
        std::string bytes = "ab";
        EXPECT_EQ(ReadRegularFile(file, bytes), ReadOutcome::Complete) << size;
        EXPECT_EQ(bytes, "ab" + content) << size;
    }
}

TEST_F(RegularFileTest, CreatesAMissingFileEmpty) {
    const fs::path file = dir / "new.txt";
    std::string bytes;
    EXPECT_EQ(ReadRegularFile(file, bytes), ReadOutcome::Complete);
    EXPECT_EQ(bytes, "");
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);
}

TEST_F(RegularFileTest, RefusesWhatIsNoRegularFileWithoutBlocking) {
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "plain") << "x";
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);  // with no writer: must not block
    const std::size_t descriptors = OpenDescriptors();
    for (const fs::path& path : {fs::path(), dir / "folder", dir / "fifo", fs::path("/dev/null"),
                                 dir / "plain" / "below", dir / "missing" / "file"}) {
        std::string bytes = "kept";
        bool opened = false;
        EXPECT_EQ(ReadRegularFile(path, bytes, [&opened] { opened = true; }),
                  ReadOutcome::NotOpened)
            << path;
        EXPECT_EQ(bytes, "kept") << path;
        EXPECT_FALSE(opened) << path;
        EXPECT_EQ(OpenDescriptors(), descriptors) << path;  // none left open
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST_F(RegularFileTest, OpenedRunsOnceBeforeTheReadingOnADescriptorNotInherited) {
    const fs::path file = dir / "file";
    std::ofstream(file) << "Inhalt";
    std::string bytes;
    int calls = 0;
    int flags = -1;
    std::size_t sizeThen = 99;
    EXPECT_EQ(ReadRegularFile(file, bytes,
                              [&] {
                                  ++calls;
                                  sizeThen = bytes.size();
                                  const int fd = DescriptorOn(file);
                                  if (fd >= 0) flags = ::fcntl(fd, F_GETFD);
                              }),
              ReadOutcome::Complete);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(sizeThen, 0u);
    ASSERT_GE(flags, 0);
    EXPECT_TRUE(flags & FD_CLOEXEC);
    EXPECT_EQ(bytes, "Inhalt");
    EXPECT_EQ(DescriptorOn(file), -1);  // closed again
}

TEST_F(RegularFileTest, AReadErrorKeepsWhatCameBeforeIt) {
    // The process's own memory is a regular file whose first page (address 0)
    // cannot be read.
    std::string bytes = "vorher";
    const ReadOutcome outcome = ReadRegularFile("/proc/self/mem", bytes);
    if (outcome == ReadOutcome::NotOpened) GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    EXPECT_EQ(outcome, ReadOutcome::Incomplete);
    EXPECT_EQ(bytes, "vorher");
}

// --- The size bound

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
constexpr std::uint64_t kGiB = kMiB << 10;

// A file of `size` bytes that costs no disk: all of it a hole.
void MakeSparse(const fs::path& path, std::uint64_t size) {
    std::ofstream{path};
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
}

TEST(LoadBound, AThirtySecondOfThePhysicalMemoryInWholeMiBBetweenAFloorAndACeiling) {
    const struct {
        std::uint64_t memory, bound;
    } cases[] = {
        {0, 32 * kMiB},                   // unknown
        {512 * kMiB, 32 * kMiB},          // below the floor
        {1 * kGiB, 32 * kMiB},            // at it
        {4 * kGiB, 128 * kMiB},           // a small laptop
        {24 * kGiB + 12345, 768 * kMiB},  // rounded down to whole MiB
        {4 * kGiB + 31 * kMiB, 128 * kMiB},
        {32 * kGiB, 1 * kGiB},    // at the ceiling
        {1024 * kGiB, 1 * kGiB},  // beyond it
    };
    for (const auto& c : cases) EXPECT_EQ(LoadBoundFor(c.memory), c.bound) << c.memory;

    const std::uint64_t memory = static_cast<std::uint64_t>(::sysconf(_SC_PHYS_PAGES)) *
                                 static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    EXPECT_EQ(LoadBound(), LoadBoundFor(memory));
    EXPECT_EQ(ReadOptions{}.bound, LoadBound());
}

TEST_F(RegularFileTest, AFileBeyondTheBoundIsNeitherReadNorLetGoOfWhatItWouldReplace) {
    // 100 GB is beyond the bound of any machine; the bound given lower below.
    MakeSparse(dir / "huge", 100 * kGiB);
    std::string bytes = "kept";
    bool opened = false;
    const FileRead huge =
        ReadRegularFile(dir / "huge", bytes, ReadOptions{.opened = [&opened] { opened = true; }});
    EXPECT_EQ(huge.outcome, ReadOutcome::TooLarge);
    EXPECT_EQ(huge.size, 100 * kGiB);
    EXPECT_EQ(bytes, "kept");
    EXPECT_FALSE(opened);
    EXPECT_EQ(ReadRegularFile(dir / "huge", bytes), ReadOutcome::TooLarge);

    // Up to the bound itself a file is read; one byte more is too much.
    const struct {
        std::uint64_t size, bound;
        ReadOutcome outcome;
    } cases[] = {
        {0, 0, ReadOutcome::Complete},         {1, 0, ReadOutcome::TooLarge},
        {1000, 1000, ReadOutcome::Complete},   {1001, 1000, ReadOutcome::TooLarge},
        {70000, 70000, ReadOutcome::Complete}, {70001, 70000, ReadOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        const fs::path file = dir / "file";
        std::ofstream(file, std::ios::trunc) << std::string(c.size, 'x');
        std::string read = "ab";
        const FileRead result = ReadRegularFile(file, read, ReadOptions{.bound = c.bound});
        EXPECT_EQ(result.outcome, c.outcome) << c.size << " / " << c.bound;
        EXPECT_EQ(result.size, c.size) << c.size << " / " << c.bound;
        EXPECT_EQ(read, c.outcome == ReadOutcome::Complete ? "ab" + std::string(c.size, 'x') : "ab")
            << c.size << " / " << c.bound;
    }
}

TEST_F(RegularFileTest, AFileThatGrowsPastTheBoundWhileItIsReadIsDropped) {
    // Small when its size is checked, then another program appends to it:
    // the reading stops one byte past the bound, whatever the file's size.
    for (const std::uint64_t bound : {std::uint64_t{10}, std::uint64_t{100000}}) {
        const fs::path file = dir / "growing";
        std::ofstream(file, std::ios::trunc) << "klein";
        std::string bytes = "vorher";
        const FileRead read =
            ReadRegularFile(file, bytes, ReadOptions{.bound = bound, .opened = [&] {
                                                         std::ofstream(file, std::ios::app)
                                                             << std::string(2 * bound + 70000, 'y');
                                                     }});
        EXPECT_EQ(read.outcome, ReadOutcome::TooLarge) << bound;
        EXPECT_EQ(read.size, bound + 1) << bound;
        EXPECT_EQ(bytes, "vorher") << bound;
    }
}

TEST_F(RegularFileTest, AMissingFileIsCreatedOnlyWhenAsked) {
    std::string bytes = "kept";
    bool opened = false;
    const FileRead read = ReadRegularFile(
        dir / "missing.txt", bytes,
        ReadOptions{.createMissing = false, .opened = [&opened] { opened = true; }});
    EXPECT_EQ(read.outcome, ReadOutcome::NotOpened);
    EXPECT_EQ(bytes, "kept");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(fs::exists(dir / "missing.txt"));

    // An existing file is read all the same.
    std::ofstream(dir / "there.txt") << "da";
    EXPECT_EQ(
        ReadRegularFile(dir / "there.txt", bytes, ReadOptions{.createMissing = false}).outcome,
        ReadOutcome::Complete);
    EXPECT_EQ(bytes, "keptda");
}

}  // namespace
}  // namespace vk::os
