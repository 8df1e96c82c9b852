#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "platform/os/DynamicLibrary.h"
#include "tests/platform/DynamicLibraryFixture.h"

// This test program carries FAKE_SPEECH_DIR_FULL as its run path.
namespace vk::os {
namespace {

namespace fs = std::filesystem;
const fs::path kFull = fs::path(FAKE_SPEECH_DIR_FULL) / "libSpeech.so";
const fs::path kNoStop = fs::path(FAKE_SPEECH_DIR_NO_STOP) / "libSpeech.so";

TEST(DynamicLibraryTest, ResolvesExportedNamesAndNothingElse) {
    auto library = DynamicLibrary::open(kFull.string());
    ASSERT_NE(library, nullptr);
    for (const char* name : {"InitSpeech", "PlaySpeech", "StopSpeech", "DeInitSpeech"}) {
        EXPECT_NE(library->resolve(name), nullptr) << name;
    }
    EXPECT_EQ(variantOf(*library), "full");
    EXPECT_EQ(library->resolve("NoSuchEntryPoint"), nullptr);
    EXPECT_EQ(library->resolve("initspeech"), nullptr);  // names match exactly

    auto noStop = DynamicLibrary::open(kNoStop.string());
    ASSERT_NE(noStop, nullptr);
    EXPECT_EQ(noStop->resolve("StopSpeech"), nullptr);
    EXPECT_NE(noStop->resolve("InitSpeech"), nullptr);
    // Each handle answers for its own library only.
    EXPECT_NE(library->resolve("StopSpeech"), nullptr);
}

TEST(DynamicLibraryTest, MissingOrBrokenFilesDoNotOpen) {
    TemporaryCurrentFolder folder;
    std::ofstream(folder.path() / "libText.so") << "no ELF here\n";
    for (const std::string& name :
         {std::string(), std::string("libVokarionDoesNotExist.so"),
          (folder.path() / "missing/libSpeech.so").string(),
          (folder.path() / "libText.so").string(), folder.path().string()}) {
        EXPECT_EQ(DynamicLibrary::open(name), nullptr) << name;
    }
}

TEST(DynamicLibraryTest, DestroyingTheObjectUnloadsTheLibrary) {
    EXPECT_FALSE(isLoaded(kFull));
    auto library = DynamicLibrary::open(kFull.string());
    ASSERT_NE(library, nullptr);
    EXPECT_TRUE(isLoaded(kFull));
    library.reset();
    EXPECT_FALSE(isLoaded(kFull));
}

TEST(DynamicLibraryTest, PlainNameIsFoundThroughTheRunPathButNeverInTheCurrentFolder) {
    if (std::getenv("LD_LIBRARY_PATH") != nullptr) {
        GTEST_SKIP() << "LD_LIBRARY_PATH is set; the search order here assumes it is not";
    }
    {
        auto library = DynamicLibrary::open("libSpeech.so");
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(variantOf(*library), "full");
    }

    // The current folder holds the only library of that name, and one that
    // would take precedence over the run path's if the folder were searched.
    TemporaryCurrentFolder folder;
    folder.place(kFull, "libVokarionOnlyHere.so");
    folder.place(kNoStop, "libSpeech.so");
    EXPECT_EQ(DynamicLibrary::open("libVokarionOnlyHere.so"), nullptr);
    auto library = DynamicLibrary::open("libSpeech.so");
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(variantOf(*library), "full");

    // A path, even a relative one, is opened as it stands.
    auto here = DynamicLibrary::open("./libVokarionOnlyHere.so");
    ASSERT_NE(here, nullptr);
    EXPECT_EQ(variantOf(*here), "full");
}

}  // namespace
}  // namespace vk::os
