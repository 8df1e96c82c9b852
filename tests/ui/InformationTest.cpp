// The information window with its own event loop, and the keyword help, on the
// scripted toolkit; the whole program for what the nested loop swallows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/os/Environment.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/fakespeech/FakeSpeechLog.h"
#include "tests/support/Fixtures.h"
#include "ui/Information.h"
#include "ui/Links.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

using toolkit::ControlKind;
using toolkit::DropKind;
using toolkit::Event;
using toolkit::EventKind;
using toolkit::Rect;
using toolkit::ScriptedToolkit;
using toolkit::WindowStyle;

// Runs the information window on a toolkit that hands out queued events and records the calls made
// to it. A test queues its events first, because the command runs a nested event loop and returns
// when that loop ends; checks on the open window therefore sit in the beforeEvent hook, which runs
// before an event is taken. Afterwards the recorded calls, the status bar and the events left in
// the script show what happened. Further tests cover the help page the links lead to and the
// keyword help, and the last one sends the same kind of events through the whole program.
constexpr int kInfo = ids::kInformationWindow;

Event control(int window, int id) { return {EventKind::Control, window, id, {}}; }
Event close(int window) { return {EventKind::Close, window, 0, {}}; }
// Menu commands are sent as events of the main window, which is why the nested loop gets to see
// them while the information window is open.
Event menu(int command) { return {EventKind::Menu, ids::kMainWindow, command, {}}; }

// The program's output folder of this build, and the help page copied for it.
const std::filesystem::path kProgramFolder = PROGRAM_FOLDER;
// Kept apart from the program folder so that the path the program works out can be compared with
// the one the build names.
const std::filesystem::path kBuildHelpPage = BUILD_HELP_PAGE;

// The help page's sections for the three links, with their headings (UTF-8,
// as on the page).
const struct {
    // Serves both as the id attribute in the page and as the fragment of the address, so the two
    // have to agree.
    std::string section;
    std::string heading;
} kSections[] = {
    {"programm",
     "\xC3\x9C"
     "ber Vokarion"},
    {"stimmen", "Deutsche Stimmen installieren"},
    {"hilfe", "Hilfe und Fehler melden"},
};

// A build that names web addresses for the links has no local sections to check.
bool BuildNamesWebAddresses() {
    // One web address is enough to skip the tests that expect local sections, even if the other
    // links are local.
    for (const ui::links::Link& link : ui::links::All())
        if (*link.webAddress) return true;
    return false;
}

// A file that cannot be read gives an empty text instead of an error, so the caller has to check
// for that. Binary mode keeps the bytes as they are on disk.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Builds the main window but no main loop. Whatever the nested loop leaves in the script is what a
// main loop would get next.
class InformationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, templateBox);
        tk.raised.clear();  // the menu bar's size event, long taken by the main loop
        // Tests that look at the whole list of calls rely on it starting empty here, such as the
        // one for the keyword help.
        tk.calls.clear();
    }
    // Comes back when the nested loop has ended, so an event that ends it must be queued
    // beforehand.
    void run() { ui::InformationCommand(tk, open, kProgramFolder); }
    // Field 1 of the status bar holds the message, field 0 the icon.
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }
    int icon() { return tk.statusBars.at(ids::kStatusBar).icons[0]; }
    // The calls recorded from the first `from` on.
    std::vector<std::string> callsFrom(const std::string& from) {
        std::size_t at = tk.callIndex(from);
        if (at == std::string::npos) return {};
        return {tk.calls.begin() + static_cast<std::ptrdiff_t>(at), tk.calls.end()};
    }

    // Stops the time at 09:05:03, which is where the prefix of the expected messages comes from.
    testing::ScopedClock clock{testing::fixedTime(9, 5, 3)};
    ScriptedToolkit tk;
    templates::TemplateState templateBox;
    std::vector<std::string> opened;
    // Read by the handler at the time of the click, so a test may change it until then.
    bool openSucceeds = true;
    // Notes the address before answering, so failed attempts are listed too.
    ui::OpenAddress open = [this](const std::string& address) {
        opened.push_back(address);
        return openSucceeds;
    };
};

TEST_F(InformationTest, ReportsFirstThenOpensTheWindowAndPostsNothingOnClosing) {
    // Runs inside the nested loop, before the OK click is taken, and so sees the status bar while
    // the window is open.
    tk.beforeEvent = [&](const Event&) {
        // While the window is open, the report is already there.
        EXPECT_EQ(message(),
                  "[09:05:03] Information ge\xF6"
                  "ffnet");
        EXPECT_EQ(icon(), ids::kImageReport);
    };
    tk.queue(control(kInfo, ids::kInfoOkButton));
    run();

    // An absent call has the index npos, the largest value, so a status text that was never set
    // fails here as well.
    EXPECT_LT(tk.callIndex("setStatusText 9 1"), tk.callIndex("openWindow 1"));
    for (const std::string& call : callsFrom("openWindow 1"))
        EXPECT_EQ(call.rfind("setStatus", 0), std::string::npos) << call;
    // The literal is split after \xF6 because a hex escape swallows all hex digits behind it, and
    // the f of the next part is one.
    EXPECT_EQ(message(),
              "[09:05:03] Information ge\xF6"
              "ffnet");
    EXPECT_EQ(tk.calls.back(), "closeWindow 1");
    EXPECT_FALSE(tk.windows.count(kInfo));
}

TEST_F(InformationTest, WindowAndControlsAsLaidOut) {
    if (BuildNamesWebAddresses()) GTEST_SKIP() << "the build names web addresses for the links";
    // The layout is checked in the hook because window and controls no longer exist once run()
    // returns.
    tk.beforeEvent = [&](const Event&) {
        const auto& window = tk.windows.at(kInfo).layout;
        EXPECT_EQ(window.title, "Information");
        EXPECT_EQ(window.clientSize, (toolkit::Size{300, 160}));
        EXPECT_EQ(window.owner, ids::kMainWindow);
        EXPECT_EQ(window.style, WindowStyle::Dialog);

        // Listed in order of creation, which is also the order from top to bottom, not that of the
        // ids. The links are 15 high with a gap of 3: 68, then 68 + 15 + 3 = 86, then 104.
        const struct {
            int id;
            ControlKind kind;
            Rect rect;
            std::string text;
        } expected[] = {
            {32,
             ControlKind::Label,
             {5, 5, 290, 60},
             "Vokarion 1.6\rVorlesen mit F5 oder der Eingabetaste.\r"
             "Entwickelt mit Tavrano, danke an alle Tester und Benutzer."},
            {34, ControlKind::LinkLabel, {5, 68, 290, 15}, "Deutsche Tavrano-Homepage"},
            {33,
             ControlKind::LinkLabel,
             {5, 86, 290, 15},
             "Deutsches Sprachen-Paket zum Herunterladen"},
            {35, ControlKind::LinkLabel, {5, 104, 290, 15}, "Deutscher Support-Thread"},
            {31, ControlKind::PushButton, {5, 129, 80, 25}, "OK"},
        };
        // The order is taken from the recorded calls, since looking controls up by id says nothing
        // about it.
        std::vector<std::string> order;
        for (const std::string& call : callsFrom("openWindow 1"))
            if (call.rfind("createControl ", 0) == 0) order.push_back(call);
        EXPECT_EQ(order, (std::vector<std::string>{"createControl 32", "createControl 34",
                                                   "createControl 33", "createControl 35",
                                                   "createControl 31"}));
        for (const auto& e : expected) {
            // A failed ASSERT leaves just this lambda. The loop goes on and still ends with the
            // queued OK.
            ASSERT_TRUE(tk.controls.count(e.id)) << e.id;
            const auto& c = tk.controls.at(e.id);
            EXPECT_EQ(c.window, kInfo) << e.id;
            EXPECT_EQ(c.layout.kind, e.kind) << e.id;
            EXPECT_EQ(c.rect, e.rect) << e.id;
            EXPECT_EQ(c.layout.text, e.text) << e.id;  // exactly as given, bare CRs
        }
        // A screen reader hears where each link leads.
        const struct {
            int id;
            std::string name, description;
        } spoken[] = {
            {34, "Deutsche Tavrano-Homepage",
             "\xD6"
             "ffnet die Hilfeseite im Webbrowser, Abschnitt: \xDC"
             "ber Vokarion"},
            {33, "Deutsches Sprachen-Paket zum Herunterladen",
             "\xD6"
             "ffnet die Hilfeseite im Webbrowser, Abschnitt: Deutsche Stimmen installieren"},
            {35, "Deutscher Support-Thread",
             "\xD6"
             "ffnet die Hilfeseite im Webbrowser, Abschnitt: Hilfe und Fehler melden"},
        };
        for (const auto& link : spoken) {
            EXPECT_EQ(tk.controls.at(link.id).accessibleName, link.name);
            EXPECT_EQ(tk.controls.at(link.id).accessibleDescription, link.description);
        }
    };
    tk.queue(control(kInfo, ids::kInfoOkButton));
    run();
    // Gone with the window.
    for (int id : {31, 32, 33, 34, 35}) EXPECT_FALSE(tk.controls.count(id)) << id;
    // The main window's controls must survive the closing.
    EXPECT_TRUE(tk.controls.count(ids::kInputField));
}

TEST_F(InformationTest, OkAndACloseRequestOfEitherWindowEndTheLoop) {
    const Event enders[] = {control(kInfo, ids::kInfoOkButton), close(kInfo),
                            close(ids::kMainWindow)};
    for (const Event& ender : enders) {
        tk.calls.clear();
        // Removes the quit command that the previous round left over on purpose; otherwise it
        // would come first in this round.
        tk.script.clear();
        tk.queue(menu(ids::kCmdClearInput));  // swallowed
        tk.queue(ender);
        tk.queue(menu(ids::kCmdQuit));  // for the main loop, afterwards
        // Called directly, without the status report that InformationCommand() makes first.
        EXPECT_EQ(ui::ShowInformation(tk, open), 0);
        // The clear command and the ender were taken, the quit command was not: the loop must stop
        // right at the ender and not read ahead.
        ASSERT_EQ(tk.script.size(), 1u) << ender.id;
        EXPECT_EQ(tk.script.front().id, ids::kCmdQuit);
        EXPECT_EQ(tk.calls.back(), "closeWindow 1");
        // Holds for the main window's close request too, which ends the information window alone.
        EXPECT_TRUE(tk.windows.count(ids::kMainWindow));
    }
}

TEST_F(InformationTest, EachLinkOpensItsSectionOfTheHelpPageOnEveryClickAndTheWindowStays) {
    if (BuildNamesWebAddresses()) GTEST_SKIP() << "the build names web addresses for the links";
    tk.queue(control(kInfo, ids::kInfoLinkHomepage));
    tk.queue(control(kInfo, ids::kInfoLinkHomepage));
    tk.queue(control(kInfo, ids::kInfoLinkVoicePackage));
    tk.queue(control(kInfo, ids::kInfoLinkSupport));
    tk.queue(control(kInfo, ids::kInfoText));  // the label is no link
    tk.queue(control(kInfo, ids::kInfoLinkSupport));
    tk.queue(control(kInfo, ids::kInfoOkButton));
    openSucceeds = false;  // a failing handler changes nothing
    run();
    const std::string page = "file://" + kBuildHelpPage.native();
    // Five addresses for five link clicks, repeated ones included: nothing remembers that a
    // section was opened already.
    EXPECT_EQ(opened,
              (std::vector<std::string>{page + "#programm", page + "#programm", page + "#stimmen",
                                        page + "#hilfe", page + "#hilfe"}));
    // Five link clicks, the label and OK. All were taken, so neither a click nor a failing handler
    // ended the loop early.
    EXPECT_EQ(tk.eventsTaken, 7);
    EXPECT_EQ(message(),
              "[09:05:03] Information ge\xF6"
              "ffnet");
}

TEST_F(InformationTest, TheHelpPageLiesByTheProgramInTheBuildTreeWithASectionForEachLink) {
    // The program's rule, from its folder, finds the page the build put there.
    EXPECT_EQ(ui::links::HelpPage(kProgramFolder), kBuildHelpPage);
    const std::string page = FileText(kBuildHelpPage);
    ASSERT_FALSE(page.empty()) << kBuildHelpPage;
    EXPECT_NE(page.find("<html lang=\"de\">"), std::string::npos);
    for (const auto& s : kSections) {
        // Ends at the quote and not at the bracket, so the tag may carry further attributes.
        const std::string opens = "<section id=\"" + s.section + "\"";
        const std::size_t at = page.find(opens);
        ASSERT_NE(at, std::string::npos) << s.section;
        // Its first heading is the one a screen reader names with the link.
        const std::size_t text = page.find('>', page.find("<h2", at)) + 1;
        // The heading starts behind the bracket that closes the h2 tag, so attributes there do no
        // harm either.
        const std::size_t end = page.find("</h2>", text);
        EXPECT_EQ(page.substr(text, end - text), s.heading);
        // Without this, a section lacking a heading would pass with the heading of the one after
        // it.
        EXPECT_LT(end, page.find("</section>", at)) << s.section;
    }
    // Nothing is fetched from elsewhere.
    for (const char* external : {"src=\"http", "href=\"http", "<script", "<link"})
        EXPECT_EQ(page.find(external), std::string::npos) << external;
}

TEST_F(InformationTest, AWebAddressOfTheBuildWinsOverTheSection) {
    // Made by hand instead of taken from All(), so the test holds whatever addresses the build
    // names.
    const ui::links::Link local{ids::kInfoLinkSupport, "Deutscher Support-Thread", "hilfe",
                                "Hilfe und Fehler melden", ""};
    ui::links::Link web = local;
    web.webAddress = "https://example.org/vokarion/forum";
    const std::filesystem::path page = "/usr/share/vokarion/hilfe.html";

    EXPECT_EQ(ui::links::AddressOf(web, page), "https://example.org/vokarion/forum");
    // The web address is returned as it is, without a section, and needs no help page; an empty
    // path therefore makes no difference.
    EXPECT_EQ(ui::links::AddressOf(web, {}), "https://example.org/vokarion/forum");
    EXPECT_EQ(ui::links::Description(web),
              "\xD6"
              "ffnet https://example.org/vokarion/forum im Webbrowser");
    EXPECT_EQ(ui::links::AddressOf(local, page), "file:///usr/share/vokarion/hilfe.html#hilfe");
    // Without the program's folder there is nothing to open.
    EXPECT_EQ(ui::links::HelpPage({}), std::filesystem::path());
    EXPECT_EQ(ui::links::AddressOf(local, {}), "");
}

TEST_F(InformationTest, WithoutTheProgramsFolderALocalLinkOpensNothing) {
    if (BuildNamesWebAddresses()) GTEST_SKIP() << "the build names web addresses for the links";
    tk.queue(control(kInfo, ids::kInfoLinkHomepage));
    tk.queue(control(kInfo, ids::kInfoOkButton));
    // An empty folder gives an empty page path and so an empty address. The handler is then not
    // called at all, and the window stays open until OK.
    ui::InformationCommand(tk, open, {});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(tk.eventsTaken, 2);
}

TEST(HelpPageAddress, EveryByteButUnreservedOnesAndSlashesIsEncoded) {
    // In a#b%c?d the three signs become %23, %25 and %3F; left alone, # would start the fragment
    // and ? a query. The two UTF-8 bytes of the umlaut are encoded one by one, in capital hex
    // digits. An empty fragment adds no # to the end.
    const struct {
        std::string path, fragment, address;
    } cases[] = {
        {"/usr/share/vokarion/hilfe.html", "stimmen",
         "file:///usr/share/vokarion/hilfe.html#stimmen"},
        {"/opt/Mein Ordner/a#b%c?d.html", "hilfe",
         "file:///opt/Mein%20Ordner/a%23b%25c%3Fd.html#hilfe"},
        {"/home/j\xC3\xBCrgen/-_.~'&;$", "", "file:///home/j%C3%BCrgen/-_.~%27%26%3B%24"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::links::FileAddress(c.path, c.fragment), c.address);
}

TEST(ProgramFolder, IsTheRunningExecutablesOwnFolder) {
    // Here the running executable is the test itself, so its folder is expected and not the
    // program's.
    EXPECT_EQ(os::programFolder(), std::filesystem::path(TEST_FOLDER));
}

TEST_F(InformationTest, AWindowThatCannotOpenTakesNoEventAndSaysSo) {
    tk.failOpenWindow = true;
    tk.queue(menu(ids::kCmdQuit));
    run();
    // No window means no nested loop: the quit command stays queued for the main loop.
    EXPECT_EQ(tk.eventsTaken, 0);
    EXPECT_EQ(tk.script.size(), 1u);
    EXPECT_FALSE(tk.hasCall("createControl 32"));
    // A window that never opened must not be closed either.
    EXPECT_FALSE(tk.hasCall("closeWindow 1"));
    // Unlike the report of success, this message carries no time.
    EXPECT_EQ(message(),
              "Information konnte nicht ge\xF6"
              "ffnet werden");
    EXPECT_EQ(icon(), ids::kImageWarning);
}

TEST_F(InformationTest, KeywordHelpByteForByteWithoutStatus) {
    // A copy, not a reference, so that it keeps the state from before the call.
    const auto status = tk.statusBars.at(ids::kStatusBar);
    ui::ShowKeywordHelp(tk);
    ASSERT_EQ(tk.boxes.size(), 1u);
    const auto& box = tk.boxes[0];
    EXPECT_EQ(box.caption, "Vokarion 1.6");
    EXPECT_EQ(box.icon, toolkit::MessageIcon::Information);
    EXPECT_EQ(box.owner, ids::kMainWindow);
    EXPECT_EQ(box.text,
              "Schl\xFCsselw\xF6rter, die verwendet werden k\xF6nnen:\r\r%DATUM% ; %UHRZEIT% ; "
              "%USER% ; %USERDIR% ; %VERSION% ; %PROGRAMMSPRACHE% ; %PROGRAMM%");
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).texts, status.texts);
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).icons, status.icons);
    // Compares the whole list: the message box is the one call made, so nothing was written to the
    // status bar, not even the same text again.
    EXPECT_EQ(tk.calls, (std::vector<std::string>{"messageBox Vokarion 1.6"}));
}

// The whole program: while the window is open, nothing that reaches the main
// window is carried out, neither then nor after it has closed.
class InformationProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id in the name keeps test runs going on at the same time out of each other's
        // folder.
        home = std::filesystem::temp_directory_path() /
               ("vokarion-info-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
    }
    void TearDown() override { std::filesystem::remove_all(home); }
    std::string message() { return tk.statusBars.at(ids::kStatusBar).texts[1]; }

    std::filesystem::path home;
    // home is not filled in until SetUp(), after the members are constructed, so the test itself
    // points HOME to it.
    testing::ScopedEnv homeEnv{"HOME", std::nullopt};
    testing::ScopedClock clock{testing::fixedTime(9, 5, 3)};
    ScopedFakeSpeechLog log;
    ScriptedToolkit tk;
};

TEST_F(InformationProgramTest, EveryEventOfTheMainWindowIsDiscardedAndItsCloseOnlyEndsTheWindow) {
    ::setenv("HOME", home.c_str(), 1);
    // The client area of the main window once the menu bar has taken its height; the hook enlarges
    // it further down.
    const toolkit::Size opened{425, 460 - tk.menuBarHeightValue};
    Rect speakBefore;
    std::vector<std::string> entriesBefore;

    tk.queue(menu(ids::kCmdInformation));
    // What the user does in the main window meanwhile.
    tk.queue(control(ids::kMainWindow, ids::kTemplateBox));
    // Some of these would leave clear traces if carried out: a second information window, the
    // keyword help's box, an emptied input field or an early end of the program.
    for (int command :
         {ids::kCmdClearInput, ids::kCmdAddTemplate, ids::kCmdDeleteTemplate,
          ids::kCmdDeleteAllTemplates, ids::kCmdSpeak, ids::kCmdSpeakEnter, ids::kCtxSpeak,
          ids::kCtxCut, ids::kCtxSelectAll, ids::kCmdKeywords, ids::kCmdInformation, ids::kCmdQuit})
        tk.queue(menu(command));
    tk.queue(control(ids::kMainWindow, ids::kSpeakButton));
    tk.queue(control(ids::kMainWindow, ids::kStopButton));
    Event text{EventKind::WindowDrop, ids::kMainWindow, 0, {DropKind::Text, "Fallen", {}}};
    Event file{EventKind::ControlDrop,
               ids::kMainWindow,
               ids::kInputField,
               {DropKind::Files, "", {home / "nichts.txt"}}};
    tk.queue(text);
    tk.queue(file);
    // The number of events queued before the size event, 18 here, from which the hook finds its
    // place. afterAt does the same for the first event meant for the main loop.
    const std::size_t sizeAt = tk.script.size();
    tk.queue({EventKind::Size, ids::kMainWindow, 0, {}});
    tk.queue(close(ids::kMainWindow));  // closes only the information window
    const std::size_t afterAt = tk.script.size();
    tk.queue(menu(ids::kCmdClearInput));  // the main loop again
    tk.queue(close(ids::kMainWindow));

    // The menu bar's size event comes first (the first layout), then the script.
    std::size_t taken = 0;
    std::string inputMeanwhile, messageMeanwhile;
    // Counts the events from 1. The menu bar's size event is number 1, so the script's entry with
    // index i is number i + 2: the command that opens the window is 2, the size event 18 + 2 = 20.
    tk.beforeEvent = [&](const Event&) {
        ++taken;
        if (taken == 2) {
            // The first layout is done by now and the window not yet open. The text gives the
            // clear and cut commands something to destroy.
            tk.setText(ids::kInputField, "Hallo");
            speakBefore = tk.geometry(ids::kSpeakButton);
            entriesBefore = tk.controls.at(ids::kTemplateBox).entries;
        }
        if (taken == 3) tk.controls.at(ids::kTemplateBox).selected = 1;  // the user's pick
        // The new size is in place just before its event is taken, so a layout carried out in
        // response would move the speak button. It is written directly and not through a call,
        // which keeps it out of the recorded calls checked at the end.
        if (taken == sizeAt + 2)
            tk.windows.at(ids::kMainWindow).clientSize = {opened.width + 100, opened.height + 80};
        // Just before the main loop takes the clear command, the last moment at which the state
        // left by the information window can be seen.
        if (taken == afterAt + 2) {
            inputMeanwhile = tk.text(ids::kInputField);
            messageMeanwhile = message();
        }
    };

    EXPECT_EQ(app::RunVokarion(tk, FAKE_SPEECH_FULL), 0);

    // The size event of the menu bar, the afterAt events up to the first close, and the two behind
    // it: 1 + 20 + 2 = 23.
    EXPECT_EQ(taken, afterAt + 3);
    EXPECT_FALSE(tk.hasCall("script exhausted"));  // ended by the second close
    EXPECT_EQ(inputMeanwhile, "Hallo");            // no template copied, nothing cleared
    EXPECT_EQ(messageMeanwhile,
              "[09:05:03] Information ge\xF6"
              "ffnet");
    // The clear command queued after the close was carried out, so the main loop is at work again.
    EXPECT_EQ(message(), "[09:05:03] Eingabefeld geleert");
    // The pick itself stays, although the event that reported it was discarded.
    EXPECT_EQ(tk.controls.at(ids::kTemplateBox).selected, 1);
    EXPECT_EQ(tk.controls.at(ids::kTemplateBox).entries, entriesBefore);
    EXPECT_EQ(tk.geometry(ids::kSpeakButton), speakBefore);  // the size event was not laid out
    EXPECT_TRUE(tk.boxes.empty());
    EXPECT_EQ(std::count(tk.calls.begin(), tk.calls.end(), "openWindow 1"), 1);
    // The file may exist but must be empty. The size is asked for just when it exists, because
    // file_size() throws on a missing file.
    EXPECT_FALSE(std::filesystem::exists(home / "VokarionVorlagen.txt") &&
                 std::filesystem::file_size(home / "VokarionVorlagen.txt") > 0);
    // A single PlaySpeech, although three speak commands and a click on the speak button were
    // queued while the window was open.
    EXPECT_EQ(callNames(log.calls()),
              (std::vector<std::string>{"InitSpeech", "PlaySpeech", "DeInitSpeech"}));

    // Between opening and closing the window, the program only took events.
    const std::size_t from = tk.callIndex("createControl 31");
    const std::size_t to = tk.callIndex("closeWindow 1");
    // Stops the test if either call is missing or out of order, since the loop below relies on
    // both as bounds.
    ASSERT_LT(from, to);
    // The OK button is the last control to be created, so from there to the closing the list may
    // hold nothing but taken events. Any other call would mean that one of them was acted on.
    for (std::size_t i = from + 1; i < to; ++i) EXPECT_EQ(tk.calls[i], "event") << i;
}

}  // namespace
}  // namespace vk
