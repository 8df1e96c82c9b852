#include <gtest/gtest.h>

#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "status/Status.h"
#include "tests/support/Fixtures.h"

namespace vk {
namespace {

using toolkit::ScriptedToolkit;

class StatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tk.openWindow(
            {ids::kMainWindow, "Vokarion 1.6", {425, 460}, -1, toolkit::WindowStyle::Main});
        tk.createStatusBar(ids::kMainWindow, ids::kStatusBar);
        tk.setStatusFields(ids::kStatusBar, {20, 405});  // icon and message, as the program has
        tk.calls.clear();
    }
    std::string message() { return tk.statusBars[ids::kStatusBar].texts[1]; }
    int icon() { return tk.statusBars[ids::kStatusBar].icons[0]; }

    ScriptedToolkit tk;
    testing::ScopedClock clock{testing::fixedTime(9, 5, 3)};
};

TEST_F(StatusTest, ReportPutsIconFirstThenStampedMessage) {
    status::ReportStatus(tk,
                         "Datei ge\xF6"
                         "ffnet");
    EXPECT_EQ(icon(), ids::kImageReport);
    EXPECT_EQ(message(),
              "[09:05:03] Datei ge\xF6"
              "ffnet");
    ASSERT_EQ(tk.calls.size(), 2u);
    EXPECT_EQ(tk.calls[0], "setStatusIcon 9 0 8");
    EXPECT_EQ(tk.calls[1], "setStatusText 9 1");
}

TEST_F(StatusTest, WarningShowsMessageAsItIs) {
    status::ReportStatus(tk, "Eingabefeld geleert");
    status::WarnStatus(tk, "Im Eingabefeld befinden sich keine Inhalte");
    EXPECT_EQ(icon(), ids::kImageWarning);
    EXPECT_EQ(message(), "Im Eingabefeld befinden sich keine Inhalte");
    status::ReportStatus(tk, "Eingabefeld geleert");
    EXPECT_EQ(icon(), ids::kImageReport);
    EXPECT_EQ(message(), "[09:05:03] Eingabefeld geleert");
}

TEST_F(StatusTest, StampCoversTheWholeDayWithEightCharacters) {
    const struct {
        os::LocalTime time;
        const char* line;
    } cases[] = {
        {testing::fixedTime(0, 0, 0), "[00:00:00] x"},
        {testing::fixedTime(23, 59, 59), "[23:59:59] x"},
        {testing::fixedTime(7, 8, 9), "[07:08:09] x"},
    };
    for (const auto& c : cases) {
        clock.set(c.time);
        status::ReportStatus(tk, "x");
        EXPECT_EQ(message(), c.line);
    }
}

TEST_F(StatusTest, AppendedValuesStayUnchanged) {
    const std::string value = "  Zeile 1\r\nZeile\t2 \r\n";
    status::ReportStatus(tk,
                         "Sprachausgabe ausgef\xFC"
                         "hrt: " +
                             value);
    EXPECT_EQ(message(),
              "[09:05:03] Sprachausgabe ausgef\xFC"
              "hrt: " +
                  value);
    status::WarnStatus(tk, value);
    EXPECT_EQ(message(), value);
}

}  // namespace
}  // namespace vk
