// The settings file over QSettings: where it lives, what comes back after a
// restart, and a file that cannot be written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/settings/Settings.h"
#include "tests/support/Fixtures.h"

namespace vk::settings {
namespace {

namespace fs = std::filesystem;

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = vk::testing::MakeTempFolder("vokarion-settings");
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST(SettingsFileTest, FollowsTheXdgRule) {
    const fs::path home = "/home/anna";
    const struct {
        std::optional<std::string> xdg;
        fs::path expected;
    } cases[] = {
        {std::nullopt, "/home/anna/.config/vokarion/vokarion.conf"},
        {"", "/home/anna/.config/vokarion/vokarion.conf"},
        {"relativ/conf", "/home/anna/.config/vokarion/vokarion.conf"},
        {"/srv/conf", "/srv/conf/vokarion/vokarion.conf"},
        {"/srv/conf/", "/srv/conf/vokarion/vokarion.conf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SettingsFile(c.xdg, home).lexically_normal(), c.expected)
            << (c.xdg ? *c.xdg : "(unset)");
}

TEST(SettingsFileTest, TheDefaultFileReadsTheEnvironment) {
    testing::ScopedEnv xdg{"XDG_CONFIG_HOME", "/srv/conf"};
    EXPECT_EQ(DefaultSettingsFile(), fs::path("/srv/conf/vokarion/vokarion.conf"));
    testing::ScopedEnv unset{"XDG_CONFIG_HOME", std::nullopt};
    testing::ScopedEnv home{"HOME", "/home/bert"};
    EXPECT_EQ(DefaultSettingsFile().lexically_normal(),
              fs::path("/home/bert/.config/vokarion/vokarion.conf"));
}

TEST_F(SettingsTest, ValuesComeBackAfterARestartAndTheFolderIsMade) {
    const fs::path file = folder / "neu" / "vokarion.conf";
    {
        Settings settings(file);
        EXPECT_EQ(settings.file(), file);
        settings.setValue("Stimme/Name", "de");
        settings.setValue("Stimme/Text",
                          "Gr\xFC\xDF"
                          "e, 5 \x80");
        settings.setIntValue("Stimme/Tempo", 230);
        settings.setValue("Stimme/Weg", "bald fort");
        settings.remove("Stimme/Weg");
        EXPECT_TRUE(settings.sync());
    }
    ASSERT_TRUE(fs::exists(file));
    Settings again(file);
    EXPECT_EQ(again.value("Stimme/Name"), "de");
    EXPECT_EQ(again.value("Stimme/Text"),
              "Gr\xFC\xDF"
              "e, 5 \x80");
    EXPECT_EQ(again.intValue("Stimme/Tempo"), 230);
    EXPECT_EQ(again.value("Stimme/Weg"), std::nullopt);
    EXPECT_EQ(again.value("Stimme/Nie"), std::nullopt);
    EXPECT_EQ(again.intValue("Stimme/Name"), std::nullopt);  // not a number

    // The file is an ini file with UTF-8 text, readable by a person.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("[Stimme]"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Tempo=230"), std::string::npos) << text.str();
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenReportsFailure) {
    // Running as root, permissions would not stop the write: a regular file
    // where the folder should be does.
    const fs::path blocker = folder / "datei";
    std::ofstream(blocker) << "kein Ordner";
    Settings settings(blocker / "vokarion.conf");
    settings.setIntValue("Stimme/Tempo", 200);
    EXPECT_FALSE(settings.sync());
    EXPECT_TRUE(fs::is_regular_file(blocker));
    // What was set is still there to use for this run.
    EXPECT_EQ(settings.intValue("Stimme/Tempo"), 200);
}

}  // namespace
}  // namespace vk::settings
