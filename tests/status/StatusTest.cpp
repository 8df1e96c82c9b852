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
    // Reports and warnings are announced unless their caller says otherwise.
    EXPECT_EQ(tk.statusBars[ids::kStatusBar].announced[1], toolkit::Announce::Yes);
    status::WarnStatus(tk, "Warnung");
    EXPECT_EQ(tk.statusBars[ids::kStatusBar].announced[1], toolkit::Announce::Yes);
    status::ReportStatus(tk, "Sprachausgabe ausgef\xFChrt: ", "Zebra", toolkit::Announce::No);
    EXPECT_EQ(tk.statusBars[ids::kStatusBar].announced[1], toolkit::Announce::No);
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

// A long message is cut to what the status line shows, the same on every
// toolkit: 400 characters and "…" (0x85), counted from the start of the line.
TEST(ShownStatusTextTest, LongTextsAreCutAfter400Characters) {
    const std::string a399(399, 'a');
    const struct {
        const char* name;
        std::string text, appended, shown;
    } cases[] = {
        {"empty", "", "", ""},
        {"exactly the bound", std::string(400, 'a'), "", std::string(400, 'a')},
        {"one over", std::string(401, 'a'), "", std::string(400, 'a') + "\x85"},
        {"two pieces up to the bound", std::string(390, 'a'), std::string(10, 'b'),
         std::string(390, 'a') + std::string(10, 'b')},
        {"two pieces, one over", std::string(390, 'a'), std::string(11, 'b'),
         std::string(390, 'a') + std::string(10, 'b') + "\x85"},
        {"the first piece alone over", std::string(401, 'a'), "b", std::string(400, 'a') + "\x85"},
        {"the bound at the end of the first piece", std::string(400, 'a'), "b",
         std::string(400, 'a') + "\x85"},
        // A line break counts two characters; a cut between CR and LF keeps the CR.
        {"CR LF across the bound", a399 + "\r\nz", "", a399 + "\r\x85"},
        {"CR LF before the bound", std::string(398, 'a') + "\r\n", "z",
         std::string(398, 'a') + "\r\n\x85"},
        // One byte is one character, whatever the letter.
        {"umlauts and euro signs", std::string(300, '\xE4'), std::string(200, '\x80'),
         std::string(300, '\xE4') + std::string(100, '\x80') + "\x85"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(status::ShownStatusText(c.text, c.appended), c.shown);
    }
}

TEST_F(StatusTest, ReportsAndWarningsShowTheCutOfALongText) {
    const std::string book = "Kapitel 1\r\n" + std::string(1'000'000, 'x');
    status::ReportStatus(tk,
                         "Sprachausgabe ausgef\xFC"
                         "hrt: ",
                         book);
    const std::string line =
        "[09:05:03] Sprachausgabe ausgef\xFC"
        "hrt: " +
        book;
    EXPECT_EQ(message(), line.substr(0, status::kStatusShown) + "\x85");
    status::WarnStatus(tk, book);
    EXPECT_EQ(message(), book.substr(0, status::kStatusShown) + "\x85");
}

}  // namespace
}  // namespace vk
