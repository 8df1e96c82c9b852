#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/DynamicLibrary.h"
#include "tests/platform/DynamicLibraryFixture.h"

// Runs with LD_LIBRARY_PATH=":.:FAKE_SPEECH_DIR_NO_STOP": the empty and "."
// entries would make the loader search the current folder first.
namespace vk::os {
namespace {

namespace fs = std::filesystem;
const fs::path kFull = fs::path(FAKE_SPEECH_DIR_FULL) / "libSpeech.so";

TEST(DynamicLibrarySearchTest, RelativeSearchFoldersAreSkippedAndAbsoluteOnesKept) {
    const char* searchPath = std::getenv("LD_LIBRARY_PATH");
    ASSERT_NE(searchPath, nullptr) << "run through CTest, which sets LD_LIBRARY_PATH";

    TemporaryCurrentFolder folder;
    folder.place(kFull, "libSpeech.so");
    folder.place(kFull, "libVokarionOnlyHere.so");

    // The hazard is real: the loader itself takes them from the current folder.
    void* raw = dlopen("libVokarionOnlyHere.so", RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(raw, nullptr)
        << "the loader did not search the current folder; the test shows nothing";
    if (raw) dlclose(raw);

    EXPECT_EQ(DynamicLibrary::open("libVokarionOnlyHere.so"), nullptr);
    auto library = DynamicLibrary::open("libSpeech.so");
    ASSERT_NE(library, nullptr) << "the absolute LD_LIBRARY_PATH entry was not searched";
    EXPECT_EQ(variantOf(*library), "no-stop");

    // Names that only the system folders hold are still found.
    EXPECT_NE(DynamicLibrary::open("libm.so.6"), nullptr);
}

}  // namespace
}  // namespace vk::os
