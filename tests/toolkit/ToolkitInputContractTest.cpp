// The toolkit's contract: what the user does and the program hears of it:
// shortcuts, menus, clicks, context-menu requests, drops, message boxes and
// file dialogs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/toolkit/ToolkitContract.h"

namespace vk::toolkit::test {
namespace {

// Plays the user through h (keys, menus, clicks, drops, dialogs) and checks what reaches the
// program. The usual path is to register a shortcut, menu or drop kind on tk(), act through h, and
// take the queue with drain(), which empties it for the next check. Comparing the total as well as
// the expected events catches strays. Context-menu requests go to a handler instead, and message
// boxes and file dialogs give a direct result, so the queue is expected to stay empty for those.
TEST_P(ToolkitContract, ShortcutsRaiseTheirCommandsInTheirWindow) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {31, ControlKind::PushButton, {10, 10, 80, 25}, "OK"}));
    tk().addShortcut(kMain, ShortcutKey::F5, 19);
    h->drain();

    h->pressKey(kMain, ShortcutKey::Enter);  // no shortcut for it yet
    EXPECT_TRUE(h->drain().empty());
    tk().addShortcut(kMain, ShortcutKey::Enter, 29);
    h->pressKey(kMain, ShortcutKey::F5);
    h->pressKey(kMain, ShortcutKey::Enter);
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 19), 1);
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 29), 1);
    EXPECT_EQ(events.size(), 2u);

    // Another window has shortcuts of its own.
    h->pressKey(kInfo, ShortcutKey::F5);
    // Limited to the main window's command: what the key does in kInfo itself is left open.
    EXPECT_EQ(count(h->drain(), EventKind::Menu, kMain, 19), 0);
}

// A control shortcut raises the control's event for the key itself, so disabling kButton does not
// stop it, unlike a click, which a disabled control ignores. Escape twice and Ctrl+Q once make
// three events.
TEST_P(ToolkitContract, ControlShortcutsRaiseTheControlsEventAlsoWhileItIsDisabled) {
    openMain();
    tk().addControlShortcut(kMain, ShortcutKey::Escape, kButton);
    tk().addShortcut(kMain, ShortcutKey::CtrlQ, 12);
    h->drain();
    h->pressKey(kMain, ShortcutKey::Escape);
    tk().setEnabled(kButton, false);
    h->pressKey(kMain, ShortcutKey::Escape);
    h->pressKey(kMain, ShortcutKey::CtrlQ);
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Control, kMain, kButton), 2);
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 12), 1);
    EXPECT_EQ(events.size(), 3u);

    // A key does what it was given last.
    tk().addShortcut(kMain, ShortcutKey::Escape, 17);
    h->pressKey(kMain, ShortcutKey::Escape);
    // Both keys swap their kind of target: Escape went from a control to command 17, Ctrl+Q now
    // goes from command 12 to a control. Two events in total show that the old meanings are gone.
    tk().addControlShortcut(kMain, ShortcutKey::CtrlQ, kImage);
    h->pressKey(kMain, ShortcutKey::CtrlQ);
    events = h->drain();
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 17), 1);
    EXPECT_EQ(count(events, EventKind::Control, kMain, kImage), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_P(ToolkitContract, OnlyTheInputFieldHearsContextMenuRequests) {
    openMain();
    std::vector<std::pair<int, bool>> heard;  // control, from the keyboard
    std::vector<Point> positions;
    for (int control : {kField, kButton, kList}) {
        // control is captured by value, as the loop variable ends with its round; the two vectors
        // are captured by reference, so no request may come after this test's body ends.
        tk().setContextMenuHandler(control, [&heard, &positions, control](Point at, bool keyboard) {
            heard.emplace_back(control, keyboard);
            positions.push_back(at);
        });
    }
    Point pointer;
    for (int control : {kField, kButton, kList}) {
        Point clicked = h->requestContextMenu(control, false);
        // Kept for the field alone: the later requests on other controls may find the pointer
        // elsewhere, and positions[0] belongs to the first request, the click on the field.
        if (control == kField) pointer = clicked;
        h->requestContextMenu(control, true);
    }
    // Six requests were made, two on each control; the button's and the list's reach no handler
    // although one was set.
    EXPECT_EQ(heard, (std::vector<std::pair<int, bool>>{{kField, false}, {kField, true}}));
    // A click's request comes where the mouse pointer is.
    ASSERT_FALSE(positions.empty());
    EXPECT_EQ(positions[0], pointer);
}

TEST_P(ToolkitContract, TheLastContextMenuHandlerHearsAndAnEmptyOneNone) {
    openMain();
    int first = 0;
    int second = 0;
    tk().setContextMenuHandler(kField, [&first](Point, bool) { ++first; });
    h->requestContextMenu(kField, false);
    tk().setContextMenuHandler(kField, [&second](Point, bool) { ++second; });
    h->requestContextMenu(kField, true);
    h->requestContextMenu(kField, false);
    // An empty function removes the handler: of five requests the first counter gets one, the
    // second two, and the last two go unheard.
    tk().setContextMenuHandler(kField, {});
    h->requestContextMenu(kField, false);
    h->requestContextMenu(kField, true);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, MenuBarTakesItsHeightAndRaisesItsCommands) {
    openMain();
    // The height is known before a window has a menu bar, so a layout can allow for it.
    EXPECT_GT(tk().menuBarHeight(), 0);
    ASSERT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}, {0, ""}, {23, "&Alles"}}));
    ASSERT_TRUE(
        tk().createMenuBar(kMain, kMenuBar,
                           {{"&Lesen", {{13, "&Datei vorlesen..."}, {0, ""}, {12, "&Beenden"}}},
                            {"&?",
                             {{28,
                               "&Schl\xFC"
                               "sselw\xF6"
                               "rter"}}}}));
    // Asked again once the bar exists, since this value has to match the loss in client height:
    // 460 less the bar, the width unchanged.
    int menuBar = tk().menuBarHeight();
    EXPECT_GT(menuBar, 0);
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460 - menuBar}));
    h->drain();

    h->chooseMenuItem(kMain, "&Beenden");
    h->chooseMenuItem(kMain,
                      "&Schl\xFC"
                      "sselw\xF6"
                      "rter");
    h->chooseMenuItem(kMain, "&Alles");  // of the popup menu, not of the bar
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 12), 1);
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 28), 1);
    EXPECT_EQ(events.size(), 2u);
}

// A popup menu is created without a window; the window passed when it is shown becomes the event's
// window. Four tries give two events: one menu is closed unused and one id is unknown.
TEST_P(ToolkitContract, PopupMenuRaisesTheCommandForTheWindowItWasShownFor) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}, {0, ""}, {23, "&Alles"}}));
    h->drain();
    h->choosePopupItem(kPopup, kMain, "&Alles");
    h->choosePopupItem(kPopup, kInfo, "&Ausschneiden");
    h->choosePopupItem(kPopup, kMain, "");  // closed unused
    h->choosePopupItem(kUnknown, kMain, "&Alles");
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 23), 1);
    EXPECT_EQ(count(events, EventKind::Menu, kInfo, 20), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_P(ToolkitContract, ClicksAndPicksRaiseControlEventsOfEnabledControls) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {32, ControlKind::LinkLabel, {10, 10, 200, 20}, "Link"}));
    for (const char* entry : {"A", "B", "C"}) tk().comboAdd(kList, entry);
    tk().comboSelect(kList, 0);
    h->drain();

    for (int control : {kImage, kButton, kLink}) {
        SCOPED_TRACE(testing::Message() << "control " << control);
        h->click(control);
        std::vector<Event> events = h->drain();
        EXPECT_EQ(count(events, EventKind::Control, kMain, control), 1);
        EXPECT_EQ(events.size(), 1u);
        tk().setEnabled(control, false);
        h->click(control);
        EXPECT_TRUE(h->drain().empty());
    }
    // The event names the window the control sits in, kInfo, not its owner kMain.
    h->click(32);
    EXPECT_EQ(count(h->drain(), EventKind::Control, kInfo, 32), 1);
    h->click(kLabel);
    EXPECT_TRUE(h->drain().empty());

    h->pick(kList, 2);
    EXPECT_EQ(tk().comboSelected(kList), 2);
    // At least one and not exactly one: going from entry 0 to 2 by keyboard may report steps on
    // the way or the focus.
    EXPECT_GE(count(h->drain(), EventKind::Control, kMain, kList), 1);
    tk().setEnabled(kList, false);
    h->pick(kList, 1);
    EXPECT_EQ(tk().comboSelected(kList), 2);
    EXPECT_EQ(count(h->drain(), EventKind::Control, kMain, kList), 0);
}

// The control under the pointer comes first, then its window, and a drop that neither takes raises
// nothing. Of the four drops after the first accept calls, the text on the window is lost, so
// three events remain, in the order of the drops.
TEST_P(ToolkitContract, DropsGoToTheTargetThatTakesTheirKind) {
    namespace fs = std::filesystem;
    openMain();
    const std::vector<fs::path> files = {
        "/tmp/Gr\xC3\xBC\xC3\x9F"
        "e.txt",
        "/tmp/zwei.txt"};
    const std::string text = "Hallo\nWelt \x80";
    // Nothing taken yet.
    h->drop(kMain, kField, files, text);
    h->drop(kMain, -1, files, text);
    EXPECT_TRUE(h->drain().empty());

    tk().acceptControlDrops(kField, DropKind::Text);
    tk().acceptWindowDrops(kMain, DropKind::Files);
    h->drop(kMain, kField, {}, text);
    h->drop(kMain, kField, files, {});  // the field takes no files: its window does
    h->drop(kMain, -1, {}, text);       // the window takes no text
    // From here the field takes files, so the same files no longer pass on to the window.
    tk().acceptControlDrops(kField, DropKind::Files);
    h->drop(kMain, kField, files, text);  // files before text
    std::vector<Event> events = h->drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[0].window, kMain);
    EXPECT_EQ(events[0].id, kField);
    EXPECT_EQ(events[0].drop.kind, DropKind::Text);
    // The lone LF arrives as CR LF, the form the input field's text has too.
    EXPECT_EQ(events[0].drop.text, "Hallo\r\nWelt \x80");
    EXPECT_EQ(events[1].kind, EventKind::WindowDrop);
    EXPECT_EQ(events[1].window, kMain);
    EXPECT_EQ(events[1].drop.kind, DropKind::Files);
    EXPECT_EQ(events[1].drop.files, files);
    EXPECT_EQ(events[2].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[2].drop.kind, DropKind::Files);
    EXPECT_EQ(events[2].drop.files, files);
    EXPECT_EQ(tk().text(kField), "");  // a drop inserts nothing by itself
}

// A path must arrive byte for byte, without recoding, url decoding or line-break changes. The test
// creates no files; the names are merely carried. Each is dropped on the window and on the field,
// since the two report through different event kinds.
TEST_P(ToolkitContract, DroppedFileNamesKeepTheirBytes) {
    namespace fs = std::filesystem;
    openMain();
    tk().acceptWindowDrops(kMain, DropKind::Files);
    tk().acceptControlDrops(kField, DropKind::Files);
    // Names as file systems hold them, whatever their encoding.
    const std::vector<fs::path> names = {
        "/media/stick/Gr\xC3\xBC\xC3\x9F"
        "e.txt",  // UTF-8
        "/media/stick/Gr\xFC\xDF"
        "e.txt",                         // Latin-1, from an old archive or a USB stick
        "/media/stick/50 %41 #1 ?.txt",  // what a url would take as an escape, fragment or query
        "/media/stick/Zeile\nzwei\r.txt",
        "/media/stick/Ordner \xE4/\xFF\x01~.txt",
    };
    for (const fs::path& name : names) {
        SCOPED_TRACE(name.native());
        h->drop(kMain, -1, {name}, {});
        h->drop(kMain, kField, {name}, {});
        std::vector<Event> events = h->drain();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].kind, EventKind::WindowDrop);
        EXPECT_EQ(events[0].drop.files, std::vector<fs::path>{name});
        EXPECT_EQ(events[1].kind, EventKind::ControlDrop);
        EXPECT_EQ(events[1].drop.files, std::vector<fs::path>{name});
    }
    // All in one drop: all of them, in their order.
    h->drop(kMain, kField, names, {});
    std::vector<Event> events = h->drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].drop.kind, DropKind::Files);
    EXPECT_EQ(events[0].drop.files, names);
    EXPECT_EQ(tk().text(kField), "");
}

TEST_P(ToolkitContract, MessageBoxShowsWhatItWasGiven) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    const std::string text =
        "Die Vorlage ist bereits vorhanden.\r\rBitte w\xE4"
        "hlen Sie einen anderen Text";
    ShownBox box = h->showBox(kMain, "Vokarion", text, MessageIcon::Error);
    EXPECT_EQ(box.owner, kMain);
    EXPECT_EQ(box.caption, "Vokarion");
    // Compared line by line, as a toolkit may show the two CRs as other breaks. Here lines() gives
    // three lines, the middle one empty.
    EXPECT_EQ(lines(box.text), lines(text));
    EXPECT_EQ(box.icon, MessageIcon::Error);

    box = h->showBox(kInfo,
                     "Gr\xFC\xDF"
                     "e",
                     "Information", MessageIcon::Information);
    EXPECT_EQ(box.owner, kInfo);
    EXPECT_EQ(box.caption,
              "Gr\xFC\xDF"
              "e");
    EXPECT_EQ(box.icon, MessageIcon::Information);
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, FileDialogsGiveTheChosenPathAsItIs) {
    openMain();
    namespace fs = std::filesystem;
    // The harness name and the process id keep runs of the two harnesses and of several processes
    // out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() /
        ("toolkit-contract-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directories(dir));
    { std::ofstream(dir / "brief.txt") << "Hallo"; }
    // Taken before the dialogs, which start in dir, to show below that they leave the working
    // directory alone.
    const fs::path cwd = fs::current_path();
    const FileDialogSetup setup{"Vokarion", dir, "Textdatei (*.txt)", "*.txt", {}, {}};

    EXPECT_EQ(h->chooseFile(false, kMain, setup, dir / "brief.txt"), dir / "brief.txt");
    // No extension added, also to a new name, and names outside Windows-1252 kept.
    EXPECT_EQ(h->chooseFile(true, kMain, setup, dir / "notiz"), dir / "notiz");
    EXPECT_EQ(h->chooseFile(true, kMain, setup, dir / "\xC5\x91\xF0\x9F\x98\x80"),
              dir / "\xC5\x91\xF0\x9F\x98\x80");
    // Opening also returns a path where no file exists, so the caller has to deal with a missing
    // file itself.
    EXPECT_EQ(h->chooseFile(false, kMain, setup, dir / "neu"), dir / "neu");
    EXPECT_EQ(h->chooseFile(true, kMain, setup, {}), fs::path());
    EXPECT_EQ(h->chooseFile(false, kMain, setup, {}), fs::path());
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_FALSE(fs::exists(dir / "notiz"));  // choosing writes nothing
    EXPECT_TRUE(h->drain().empty());
    // The checks since the directory was made are EXPECTs, so a failed one still reaches this
    // clean-up.
    fs::remove_all(dir);
}

}  // namespace
}  // namespace vk::toolkit::test
