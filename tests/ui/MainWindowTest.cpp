/*
 * Builds the main window on a scripted toolkit, which records calls and control state in memory,
 * and compares that record with fixed expectations. MainWindowTest pins the clock and user name,
 * and its build() creates the context menu before the main window; the tests then read tk's
 * records. Bar heights and failure flags have to be set on the toolkit before creation, since the
 * layout and the skipped steps depend on them. ResizeTest uses a toolkit of its own, overwrites
 * the client size and calls the resize function directly.
 */
#include <gtest/gtest.h>

#include "ids/Ids.h"
#include "platform/toolkit/ScriptedToolkit.h"
#include "tests/support/Fixtures.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

using toolkit::ControlKind;
using toolkit::DropKind;
using toolkit::MenuItem;
using toolkit::Rect;
using toolkit::ScriptedToolkit;

class MainWindowTest : public ::testing::Test {
  protected:
    // BuildsEverythingInOrder expects createPopupMenu 11 ahead of openWindow 0, hence this order.
    // Tests call build() themselves rather than through SetUp, so they can set bar heights on tk
    // beforehand.
    void build() {
        ui::CreateContextMenu(tk);
        ui::CreateMainWindow(tk, templateBox);
    }
    ScriptedToolkit tk;
    templates::TemplateState templateBox;
    // The arguments read hour, minute, second, day, month, year. As a member the clock is in force
    // before the test body runs, hence before build() fills the template box.
    testing::ScopedClock clock{testing::fixedTime(19, 6, 0, 23, 5, 2009)};
    testing::ScopedEnv user{"USERNAME", "Benutzer"};
};

TEST_F(MainWindowTest, BuildsEverythingInOrder) {
    build();
    // Relative order is what counts; other calls may lie between these. Control 4, the stop
    // button, has to exist before it is disabled.
    const std::vector<std::string> order = {"createPopupMenu 11",
                                            "openWindow 0",
                                            "setWindowIcon 0",
                                            "createControl 1",
                                            "createControl 2",
                                            "createControl 3",
                                            "createControl 4",
                                            "disable 4",
                                            "createMenuBar 10",
                                            "addShortcut 0 19",
                                            "addShortcut 0 29",
                                            "createStatusBar 9",
                                            "setStatusFields 9",
                                            "setStatusText 9 1",
                                            "setMinimumClientSize 0",
                                            "acceptWindowDrops 0 files",
                                            "acceptControlDrops 1 files",
                                            "acceptWindowDrops 0 text",
                                            "acceptControlDrops 1 text"};
    std::size_t last = 0;
    for (const auto& call : order) {
        std::size_t at = tk.callIndex(call);
        // A missing call yields npos, the largest size_t. Stopping here keeps it out of last,
        // where it would make the comparison fail for the calls that follow.
        ASSERT_NE(at, std::string::npos) << call;
        EXPECT_GE(at, last) << call;
        last = at;
    }
    EXPECT_FALSE(tk.hasCall("setStatusIcon 9 0 8"));
}

TEST_F(MainWindowTest, WindowAndControls) {
    build();
    const auto& window = tk.windows.at(ids::kMainWindow);
    EXPECT_EQ(window.layout.title, "Vokarion 1.6");
    EXPECT_EQ(window.layout.clientSize, (toolkit::Size{425, 460}));
    EXPECT_EQ(window.layout.style, toolkit::WindowStyle::Main);
    EXPECT_TRUE(window.hasIcon);

    // Rectangles are x, y, width, height. The input field ends at 10 + 315 = 325 and the box
    // starts 5 below it at 330; the stop button's right edge is 200 + 220 = 420, inside the 425
    // wide window.
    const struct {
        int id;
        ControlKind kind;
        Rect rect;
        const char* tooltip;
        int image;
        bool enabled;
    } expected[] = {
        {ids::kInputField, ControlKind::InputField, {5, 10, 413, 315}, "", 0, true},
        {ids::kTemplateBox,
         ControlKind::DropDownList,
         {5, 330, 413, 20},
         "Liste der Vorlagen",
         0,
         true},
        {ids::kSpeakButton,
         ControlKind::ImageButton,
         {5, 360, 193, 53},
         "Sprachausgabe starten",
         5,
         true},
        {ids::kStopButton,
         ControlKind::ImageButton,
         {200, 360, 220, 53},
         "Sprachausgabe stoppen",
         6,
         false},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.id);
        const auto& c = tk.controls.at(e.id);
        EXPECT_EQ(c.window, ids::kMainWindow);
        EXPECT_EQ(c.layout.kind, e.kind);
        EXPECT_EQ(c.rect, e.rect);
        EXPECT_EQ(c.tooltip, e.tooltip);
        EXPECT_EQ(c.image, e.image);
        EXPECT_EQ(c.enabled, e.enabled);
    }
    EXPECT_EQ(tk.controls.at(ids::kTemplateBox).dropDownHeight, 350);
    EXPECT_EQ(tk.controls.at(ids::kSpeakButton).accessibleName, "Text sprechen");
    EXPECT_EQ(tk.controls.at(ids::kStopButton).accessibleName, "Sprache stoppen");
    EXPECT_FALSE(tk.controls.at(ids::kSpeakButton).accessibleDescription.empty());
    // Comparing whole sets means both kinds must be accepted and no third one, in whatever order
    // they were registered.
    EXPECT_EQ(tk.controls.at(ids::kInputField).drops, (std::set{DropKind::Files, DropKind::Text}));
    EXPECT_EQ(window.drops, (std::set{DropKind::Files, DropKind::Text}));
}

TEST_F(MainWindowTest, DefaultTemplatesWithFirstSelected) {
    build();
    const auto& box = tk.controls.at(ids::kTemplateBox);
    // The texts come from the pinned USERNAME and clock, so they also fix the formats: month and
    // minute are padded to two digits, 5 to 05 and 6 to 06.
    EXPECT_EQ(box.entries,
              (std::vector<std::string>{"Hallo, mein Name ist Benutzer.",
                                        "Heute ist der 23.05.2009.", "Es ist 19:06."}));
    EXPECT_EQ(box.selected, 0);
}

TEST_F(MainWindowTest, MenusInOrderWithSeparators) {
    build();
    const std::vector<MenuItem> context = {{21, "&Eingabefeld leeren"},
                                           {22, "&Aktuelle Eingabe vorlesen"},
                                           {23, "Als Vorlage &speichern"},
                                           {0, ""},
                                           {24, "&Ausschneiden"},
                                           {25, "&Kopieren"},
                                           {26,
                                            "&Einf\xFC"
                                            "gen"},
                                           {0, ""},
                                           {27, "Alles &markieren"}};
    EXPECT_EQ(tk.popupMenus.at(ids::kContextMenu), context);

    const auto& bar = tk.menuBars.at(ids::kMenuBar);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[0].text, "&Lesen");
    EXPECT_EQ(bar[0].items, (std::vector<MenuItem>{{13, "&Datei vorlesen..."},
                                                   {19, "&Aktuelle Eingabe vorlesen"},
                                                   {0, ""},
                                                   {17, "Eingabefeld &leeren"},
                                                   {20, "Eingabe &speichern..."},
                                                   {0, ""},
                                                   {12, "&Beenden"}}));
    EXPECT_EQ(bar[1].text, "&Vorlagen");
    // The literal is split after \xFC because a hex escape swallows the hex digits that follow:
    // the b and e of the next word would become part of the number. The umlauts are single bytes,
    // not UTF-8.
    EXPECT_EQ(bar[1].items, (std::vector<MenuItem>{{16,
                                                    "Als &Vorlage \xFC"
                                                    "bernehmen"},
                                                   {0, ""},
                                                   {18,
                                                    "Aktuelle Vorlage &l\xF6"
                                                    "schen"},
                                                   {15,
                                                    "&Alle Vorlagen l\xF6"
                                                    "schen"}}));
    // The speech menu comes between them, on top of the three.
    EXPECT_EQ(bar[2].text, "&Sprache");
    EXPECT_EQ(bar[2].items, (std::vector<MenuItem>{{40, "&Pause"},
                                                   {41, "Ab &Cursor vorlesen"},
                                                   {45, "&Zwischenablage vorlesen"},
                                                   {42, "Sprachausgabe s&toppen"},
                                                   {0, ""},
                                                   {43, "Als &Audiodatei speichern..."},
                                                   {0, ""},
                                                   {44, "&Stimme und Tempo..."}}));
    EXPECT_EQ(bar[3].text, "&?");
    EXPECT_EQ(bar[3].items, (std::vector<MenuItem>{{14, "&Information"},
                                                   {28,
                                                    "&Schl\xFC"
                                                    "sselw\xF6"
                                                    "rter"}}));
    // The full map is compared, so a key that is added, lost or moved to another command fails.
    // Enter's command 29 appears in neither the menu bar nor the context menu.
    EXPECT_EQ(tk.shortcuts,
              (std::map<toolkit::ShortcutKey, int>{{toolkit::ShortcutKey::F5, 19},
                                                   {toolkit::ShortcutKey::Enter, 29},
                                                   {toolkit::ShortcutKey::CtrlQ, 12},
                                                   {toolkit::ShortcutKey::F6, 40},
                                                   {toolkit::ShortcutKey::ShiftF5, 41},
                                                   {toolkit::ShortcutKey::CtrlShiftS, 43},
                                                   {toolkit::ShortcutKey::F8, 44}}));
    // Escape is the stop button's key: its control event, not a command.
    EXPECT_EQ(tk.controlShortcuts,
              (std::map<toolkit::ShortcutKey, int>{{toolkit::ShortcutKey::Escape, 4}}));
}

TEST_F(MainWindowTest, StatusBarAndMinimumSize) {
    // Both heights go in before build(), because the minimum size is worked out from them during
    // creation.
    tk.menuBarHeightValue = 20;
    tk.statusBarHeightValue = 22;
    build();
    const auto& bar = tk.statusBars.at(ids::kStatusBar);
    // The two fields fill the width of the window: 20 + 405 = 425.
    EXPECT_EQ(bar.widths, (std::vector<int>{20, 405}));
    EXPECT_EQ(bar.texts.at(1), "Willkommen in Vokarion 1.6");
    EXPECT_TRUE(bar.icons.empty());
    // 20 + 53 + status bar + menu bar + 135
    EXPECT_EQ(tk.windows.at(0).minimumClientSize, (toolkit::Size{425, 208 + 22 + 20}));
    // The menu bar takes its height out of the 460 pixels.
    EXPECT_EQ(tk.clientSize(0), (toolkit::Size{425, 440}));
}

TEST_F(MainWindowTest, FailuresSkipTheirSteps) {
    {
        ScriptedToolkit t;
        // Without a menu bar neither the command shortcuts nor the stop button's Escape key is
        // registered, yet the four controls and the status bar are still made: this failure
        // doesn't end the creation.
        t.failMenuBar = true;
        ui::CreateMainWindow(t, templateBox);
        EXPECT_TRUE(t.shortcuts.empty());
        EXPECT_TRUE(t.controlShortcuts.empty());
        EXPECT_EQ(t.controls.size(), 4u);
        EXPECT_EQ(t.statusBars.at(ids::kStatusBar).texts.at(1), "Willkommen in Vokarion 1.6");
    }
    {
        ScriptedToolkit t;
        // The welcome text is skipped because there is no bar to take it. The shortcuts don't
        // depend on the status bar, so the full seven remain.
        t.failStatusBar = true;
        ui::CreateMainWindow(t, templateBox);
        EXPECT_FALSE(t.hasCall("setStatusText 9 1"));
        EXPECT_EQ(t.shortcuts.size(), 7u);
    }
    {
        ScriptedToolkit t;
        // The rest hangs on the window, so creation has to return early here and leave the maps
        // empty.
        t.failOpenWindow = true;
        ui::CreateMainWindow(t, templateBox);
        EXPECT_TRUE(t.controls.empty());
        EXPECT_TRUE(t.menuBars.empty());
        EXPECT_TRUE(t.statusBars.empty());
        EXPECT_TRUE(t.shortcuts.empty());
    }
}

TEST_F(MainWindowTest, ContextMenuOpensAtThePointerOfTheInputFieldOnly) {
    build();
    // Declared after build() so the input field exists when install() is called, and destroyed
    // before tk, which is a fixture member and outlives the body's locals.
    ui::InputFieldHook hook;
    hook.install(tk);
    tk.cursor = {640, 480};
    tk.calls.clear();
    tk.sendContextMenu(ids::kInputField);
    ASSERT_EQ(tk.shownMenus.size(), 1u);
    EXPECT_EQ(tk.shownMenus[0].first, ids::kContextMenu);
    // The menu opens one pixel up and left of the pointer: {640, 480} becomes {639, 479}.
    EXPECT_EQ(tk.shownMenus[0].second, (toolkit::Point{639, 479}));
    EXPECT_TRUE(tk.hasCall("showPopupMenu 11 0"));  // for the main window

    // Other controls have no hook.
    tk.sendContextMenu(ids::kTemplateBox);
    tk.sendContextMenu(ids::kSpeakButton);
    EXPECT_EQ(tk.shownMenus.size(), 1u);
}

TEST_F(MainWindowTest, KeyboardContextMenuOpensAtTheTextCursor) {
    build();
    ui::InputFieldHook hook;
    hook.install(tk);
    tk.cursor = {640, 480};  // the mouse, far from the text cursor
    tk.calls.clear();
    tk.sendKeyboardContextMenu(ids::kInputField, {120, 85});
    ASSERT_EQ(tk.shownMenus.size(), 1u);
    EXPECT_EQ(tk.shownMenus[0].first, ids::kContextMenu);
    // The position is taken as it stands, without the one pixel offset of the mouse case. A menu
    // at {639, 479} would mean the mouse was used.
    EXPECT_EQ(tk.shownMenus[0].second, (toolkit::Point{120, 85}));
    EXPECT_TRUE(tk.hasCall("showPopupMenu 11 0"));
}

TEST_F(MainWindowTest, EveryControlAndStatusIconHasAGermanAccessibleName) {
    build();
    EXPECT_EQ(tk.controls.at(ids::kInputField).accessibleName, "Eingabefeld");
    EXPECT_EQ(tk.controls.at(ids::kTemplateBox).accessibleName, "Vorlagen");
    EXPECT_EQ(tk.controls.at(ids::kSpeakButton).accessibleName, "Text sprechen");
    EXPECT_EQ(tk.controls.at(ids::kStopButton).accessibleName, "Sprache stoppen");
    EXPECT_EQ(tk.statusBars.at(ids::kStatusBar).accessibleName, "Statusleiste");
    // The two kinds of status message differ without their pictures.
    EXPECT_EQ(tk.imageNames.at(ids::kImageWarning), "Warnung");
    EXPECT_EQ(tk.imageNames.at(ids::kImageReport), "Meldung");
}

// Window sizes as the user leaves them, with the layout that must follow.
struct LayoutCase {
    // Doubles as the suffix of the test's name, so it must be unique among the cases and consist
    // of ASCII letters, digits or underscores.
    const char* name;
    int menuBar;
    int statusBar;
    toolkit::Size client;  // below the menu bar
    Rect input, box, speak, stop;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on failure, so it
// has to stay in the namespace of LayoutCase. Without it the struct would come out as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ResizeTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ResizeTest, ControlsFollowTheWindow) {
    const LayoutCase& c = GetParam();
    ScriptedToolkit tk;
    tk.menuBarHeightValue = c.menuBar;
    tk.statusBarHeightValue = c.statusBar;
    templates::TemplateState templateBox;
    ui::CreateMainWindow(tk, templateBox);
    // Stands for the user dragging the window's edge: the size is overwritten in place and no
    // resize event is sent, so the test has to call the layout itself.
    tk.windows.at(0).clientSize = c.client;
    ui::ResizeMainWindow(tk);
    EXPECT_EQ(tk.geometry(ids::kInputField), c.input);
    EXPECT_EQ(tk.geometry(ids::kTemplateBox), c.box);
    EXPECT_EQ(tk.geometry(ids::kSpeakButton), c.speak);
    EXPECT_EQ(tk.geometry(ids::kStopButton), c.stop);
}

// The cases follow one rule: input height = client height - 123 - status bar + menu bar.
// OpenedSize gives 440 - 123 - 22 + 20 = 315, MinimumSizeOtherBars 257 - 123 - 24 + 25 = 135. The
// box sits 5 below the input field, and the buttons 25 below the top of the box. Input field and
// box are 12 narrower than the client area, 425 - 12 = 413, while the buttons keep their x, width
// and height.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeTest,
    ::testing::Values(
        // Opened size: input field and box stay where creation put them, the buttons go up to 355.
        LayoutCase{"OpenedSize",
                   20,
                   22,
                   {425, 440},
                   {5, 10, 413, 315},
                   {5, 330, 413, 20},
                   {5, 355, 193, 53},
                   {200, 355, 220, 53}},
        // 100 wider and 100 taller: widths and the bottom row follow, the top edge stays at 10.
        LayoutCase{"BiggerBy100",
                   20,
                   22,
                   {525, 540},
                   {5, 10, 513, 415},
                   {5, 430, 513, 20},
                   {5, 455, 193, 53},
                   {200, 455, 220, 53}},
        // Minimum size (208 + status bar + menu bar): input 85 + 2 * menu bar, buttons at 125 + 2 *
        // menu bar.
        LayoutCase{"MinimumSize",
                   20,
                   22,
                   {425, 250},
                   {5, 10, 413, 125},
                   {5, 140, 413, 20},
                   {5, 165, 193, 53},
                   {200, 165, 220, 53}},
        LayoutCase{"MinimumSizeOtherBars",
                   25,
                   24,
                   {425, 208 + 24 + 25},
                   {5, 10, 413, 135},
                   {5, 150, 413, 20},
                   {5, 175, 193, 53},
                   {200, 175, 220, 53}},
        // Only wider.
        LayoutCase{"OnlyWider",
                   20,
                   22,
                   {1000, 440},
                   {5, 10, 988, 315},
                   {5, 330, 988, 20},
                   {5, 355, 193, 53},
                   {200, 355, 220, 53}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk
