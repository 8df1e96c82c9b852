#pragma once
// A started speech service that speaks into a WAV file of a folder of the
// test's own, fast, for the tests that drive the service directly.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "speechlib/SpeechService.h"
#include "speechlib/SpeechSettings.h"

namespace vk::speechlib {

class RunningService : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vokarion-service-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        settings_.wavFile = folder_ / "speech.wav";
        settings_.rate = 400;
        ASSERT_TRUE(service_.start(settings_));
    }
    void TearDown() override {
        service_.shutdown();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    SpeechSettings settings_;
    SpeechService service_;
    std::filesystem::path folder_;
};

}  // namespace vk::speechlib
