#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/os/Environment.h"
#include "tests/support/Fixtures.h"

namespace vk::os {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;

TEST(EnvironmentTest, VariableIsItsBytesOrNothing) {
    ScopedEnv unset("VOKARION_TEST_VARIABLE", std::nullopt);
    EXPECT_EQ(environmentVariable("VOKARION_TEST_VARIABLE"), std::nullopt);
    ScopedEnv empty("VOKARION_TEST_VARIABLE", "");
    EXPECT_EQ(environmentVariable("VOKARION_TEST_VARIABLE"), "");
    ScopedEnv bytes("VOKARION_TEST_VARIABLE", "a b\xC3\xA4");
    EXPECT_EQ(environmentVariable("VOKARION_TEST_VARIABLE"), "a b\xC3\xA4");
}

std::string accountName() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_name ? entry->pw_name : "";
}

TEST(EnvironmentTest, UserNameIsTheFirstOfUsernameUserLognameThenTheAccountName) {
    const std::string account = accountName();
    ASSERT_FALSE(account.empty()) << "no account name in the user database";
    using Var = std::optional<std::string>;
    const struct {
        Var username, user, logname;
        std::string expected;
    } cases[] = {
        {"Benutzer", "user", "login", "Benutzer"},
        {std::nullopt, "user", "login", "user"},
        {"", "user", "login", "user"},  // set but empty counts as unset
        {std::nullopt, std::nullopt, "login", "login"},
        {"", "", "", account},
        {std::nullopt, std::nullopt, std::nullopt, account},
        // UTF-8 in, Windows-1252 out, best-fit where the code page lacks a letter.
        {"J\xC3\xBCrgen Stra\xC3\x9F"
         "e",
         std::nullopt, std::nullopt,
         "J\xFCrgen Stra\xDF"
         "e"},
        {std::nullopt, "\xC5\x81ukasz Erd\xC5\x91s", std::nullopt, "Lukasz Erdos"},
        {"\xE2\x82\xAC \xF0\x9F\x98\x80 \xFF", std::nullopt, std::nullopt, "\x80 ? ?"},
    };
    for (const auto& c : cases) {
        ScopedEnv username("USERNAME", c.username);
        ScopedEnv user("USER", c.user);
        ScopedEnv logname("LOGNAME", c.logname);
        EXPECT_EQ(userName(), c.expected)
            << c.username.value_or("(unset)") << " / " << c.user.value_or("(unset)") << " / "
            << c.logname.value_or("(unset)");
    }
}

std::string userDatabaseHome() {
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

TEST(EnvironmentTest, HomeFolderIsHomeElseTheUserDatabaseAlwaysEndingWithSlash) {
    std::string fromDatabase = userDatabaseHome();
    ASSERT_FALSE(fromDatabase.empty()) << "no home folder in the user database";
    if (!fromDatabase.ends_with('/')) fromDatabase += '/';

    const struct {
        std::optional<std::string> home;
        std::string expected;
    } cases[] = {
        {"/home/benutzer", "/home/benutzer/"},
        {"/home/benutzer/", "/home/benutzer/"},
        {"/", "/"},
        {"/home/j\xC3\xBCrgen", "/home/j\xC3\xBCrgen/"},  // native bytes, unconverted
        {"", fromDatabase},
        {std::nullopt, fromDatabase},
    };
    for (const auto& c : cases) {
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(homeFolder().native(), c.expected) << c.home.value_or("(unset)");
    }
}

TEST(EnvironmentTest, HomeFolderAndUserNameAreEmptyWhenNeitherEnvironmentNorUserDatabaseHasOne) {
    // A user id without an entry needs the right to change to it.
    uid_t stranger = 54321;
    while (getpwuid(stranger) != nullptr) ++stranger;
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run as a user without an entry";

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setuid(stranger) != 0) _exit(2);
        unsetenv("HOME");
        for (const char* name : {"USERNAME", "USER", "LOGNAME"}) unsetenv(name);
        _exit(homeFolder().empty() && userName().empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A folder with a stand-in xdg-open first on PATH. It writes its argument
// count and arguments to a file and then blocks until the test lets it go,
// so a caller that waited for it would hang.
class OpenWebAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "vokarion-xdg-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        std::ofstream script(folder / "xdg-open");
        script << "#!/bin/sh\n"
                  "printf '%s\\n' \"$#\" \"$@\" > \"$VOKARION_TEST_OUT.part\"\n"
                  "mv \"$VOKARION_TEST_OUT.part\" \"$VOKARION_TEST_OUT\"\n"
                  "i=0\n"
                  "while [ ! -e \"$VOKARION_TEST_RELEASE\" ] && [ $i -lt 1200 ]; do\n"
                  "  sleep 0.05; i=$((i+1))\n"
                  "done\n"
                  "touch \"$VOKARION_TEST_RELEASE.done\"\n";
        script.close();
        fs::permissions(folder / "xdg-open", fs::perms::owner_all);
        out.emplace("VOKARION_TEST_OUT", (folder / "out").string());
        release.emplace("VOKARION_TEST_RELEASE", (folder / "release").string());
    }
    void TearDown() override {
        // Let a running stand-in finish before its folder goes.
        std::ofstream(folder / "release").close();
        if (fs::exists(folder / "out")) waitFor(folder / "release.done");
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // Waits for a file to appear (the bound is for liveness only).
    static void waitFor(const fs::path& file) {
        for (int i = 0; i < 400 && !fs::exists(file); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    // What the stand-in received, once it has written it.
    std::string received() {
        waitFor(folder / "out");
        std::ifstream in(folder / "out");
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    static void expectNoChildLeft() {
        errno = 0;
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD) << "a child of ours is still there";
    }

    fs::path folder;
    std::optional<ScopedEnv> out, release;
};

TEST_F(OpenWebAddressTest, StartsTheHandlerWithTheAddressAsOneArgumentAndDoesNotWait) {
    const char* systemPath = std::getenv("PATH");
    ScopedEnv path("PATH", folder.string() + ":" + (systemPath ? systemPath : "/usr/bin:/bin"));
    const std::string address = "https://example.org/a b?x=1&y='2';$(touch pwned) `id` \"q\"";
    ASSERT_TRUE(openWebAddress(address));
    expectNoChildLeft();
    EXPECT_EQ(received(), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenWebAddressTest, FalseWhenTheHandlerCannotBeStarted) {
    ScopedEnv path("PATH", (folder / "empty").string());
    EXPECT_FALSE(openWebAddress("https://example.org/"));
    expectNoChildLeft();

    // Present but not executable.
    fs::permissions(folder / "xdg-open", fs::perms::owner_read | fs::perms::owner_write);
    ScopedEnv here("PATH", folder.string());
    EXPECT_FALSE(openWebAddress("https://example.org/"));
    expectNoChildLeft();
}

}  // namespace
}  // namespace vk::os
