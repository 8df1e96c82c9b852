#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/os/DynamicLibrary.h"
#include "tests/platform/DynamicLibraryFixture.h"

// This test program carries "$ORIGIN/..." up to FAKE_SPEECH_DIR_FULL as its
// run path, as the program does, and every dlopen it makes goes through
// DynamicLibraryForwarder.c, as under a sanitizer.
extern "C" int ForwardedDlopenCalls();

namespace vk::os {
namespace {

namespace fs = std::filesystem;
const fs::path kFull = fs::path(FAKE_SPEECH_DIR_FULL) / "libSpeech.so";
const fs::path kNoStop = fs::path(FAKE_SPEECH_DIR_NO_STOP) / "libSpeech.so";

TEST(DynamicLibraryInterposedTest, RunPathOfTheProgramHoldsWhenDlopenComesFromAnotherLibrary) {
    if (std::getenv("LD_LIBRARY_PATH") != nullptr) {
        GTEST_SKIP() << "LD_LIBRARY_PATH is set; the search order here assumes it is not";
    }
    // The hazard is real: the loader itself no longer finds it.
    const int before = ForwardedDlopenCalls();
    void* raw = dlopen("libSpeech.so", RTLD_NOW | RTLD_LOCAL);
    EXPECT_EQ(raw, nullptr) << "the loader read the program's run path; the test shows nothing";
    if (raw) dlclose(raw);
    EXPECT_GT(ForwardedDlopenCalls(), before) << "dlopen was not interposed";

    std::string why;
    {
        auto library = DynamicLibrary::open("libSpeech.so", &why);
        ASSERT_NE(library, nullptr) << why;
        EXPECT_EQ(variantOf(*library), "full");
    }

    // Still never from the current folder.
    TemporaryCurrentFolder folder;
    folder.place(kFull, "libVokarionOnlyHere.so");
    folder.place(kNoStop, "libSpeech.so");
    EXPECT_EQ(DynamicLibrary::open("libVokarionOnlyHere.so"), nullptr);
    auto library = DynamicLibrary::open("libSpeech.so", &why);
    ASSERT_NE(library, nullptr) << why;
    EXPECT_EQ(variantOf(*library), "full");

    // Names that only the loader's cache or the system folders hold.
    EXPECT_NE(DynamicLibrary::open("libm.so.6"), nullptr);
}

}  // namespace
}  // namespace vk::os
