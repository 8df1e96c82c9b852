// The toolkit's contract: controls, their texts, lists and images.
#include <gtest/gtest.h>

#include "resources/Resources.h"
#include "tests/toolkit/ToolkitContract.h"

namespace vk::toolkit::test {
namespace {

// Sets texts, lists, images, menus and geometry through the toolkit interface and reads them back
// with its getters. Tests that need controls call openMain() first, which creates six controls of
// different kinds and empties the event queue; an empty drain() at the end of a test then shows
// that the program's own calls raised nothing. Where a call is refused or misdirected, the tests
// often look as well at what existed before, which must be unchanged.
TEST_P(ToolkitContract, CallsOnUnknownIdsAreIgnoredAndGettersGiveNeutralValues) {
    openMain();
    tk().setText(kField, "bleibt");
    const int unknownWindow = 7;
    const std::vector<std::uint8_t> noIcon{0, 0, 1, 0};

    // Controls.
    tk().setGeometry(kUnknown, {1, 2, 3, 4});
    tk().setText(kUnknown, "x");
    tk().setEnabled(kUnknown, true);
    tk().setTooltip(kUnknown, "x");
    tk().setAccessibleText(kUnknown, "x", "y");
    tk().setImage(kUnknown, 5);
    tk().editCommand(kUnknown, EditCommand::SelectAll);
    tk().comboAdd(kUnknown, "x");
    tk().comboSelect(kUnknown, 0);
    tk().comboRemove(kUnknown, 0);
    tk().comboClear(kUnknown);
    tk().setComboDropDownHeight(kUnknown, 100);
    tk().acceptControlDrops(kUnknown, DropKind::Text);
    tk().setContextMenuHandler(kUnknown, [](Point, bool) {});
    EXPECT_EQ(tk().text(kUnknown), "");
    EXPECT_EQ(tk().geometry(kUnknown), Rect{});
    EXPECT_FALSE(tk().isEnabled(kUnknown));
    EXPECT_EQ(tk().comboCount(kUnknown), 0);
    EXPECT_EQ(tk().comboSelected(kUnknown), -1);
    EXPECT_EQ(tk().comboText(kUnknown, 0), "");

    // Windows, menus, status bars.
    tk().closeWindow(unknownWindow);
    tk().setWindowIcon(unknownWindow, resources::programIcon());
    tk().setMinimumClientSize(unknownWindow, {100, 100});
    tk().acceptWindowDrops(unknownWindow, DropKind::Files);
    tk().addShortcut(unknownWindow, ShortcutKey::F5, 19);
    // Here the window exists and the icon data is what fails: four bytes hold no icon.
    tk().setWindowIcon(kMain, noIcon);
    tk().showPopupMenu(kUnknown, kMain, {10, 10});  // returns at once
    tk().setStatusFields(kUnknown, {20, 100});
    tk().setStatusText(kUnknown, 0, "x");
    tk().setStatusIcon(kUnknown, 0, 5);
    EXPECT_EQ(tk().clientSize(unknownWindow), Size{});
    // openMain() creates no status bar, so the fixture's kStatus is as unknown here as kUnknown.
    EXPECT_EQ(tk().geometry(kStatus), Rect{});

    // Nothing happened to what exists, and nothing was raised.
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
    EXPECT_EQ(tk().text(kField), "bleibt");
    EXPECT_TRUE(h->drain().empty());
}

// A control id that exists is not enough: the kind must fit as well. A call for another kind
// behaves as one for an unknown id, with the same neutral values from the getters, and leaves the
// control's own text alone.
TEST_P(ToolkitContract, CallsForAnotherKindOfControlAreIgnored) {
    openMain();
    tk().setText(kField, "Eingabe");
    tk().comboAdd(kField, "Eintrag");
    tk().comboSelect(kField, 0);
    EXPECT_EQ(tk().comboCount(kField), 0);
    EXPECT_EQ(tk().comboSelected(kField), -1);
    EXPECT_EQ(tk().comboText(kField, 0), "");
    EXPECT_EQ(tk().text(kField), "Eingabe");

    // A drop-down list and an image button have no text of their own.
    tk().setText(kList, "Liste");
    tk().setText(kImage, "Bild");
    EXPECT_EQ(tk().text(kList), "");
    EXPECT_EQ(tk().comboCount(kList), 0);
    EXPECT_EQ(tk().text(kImage), "");

    tk().editCommand(kList, EditCommand::Cut);
    tk().editCommand(kButton, EditCommand::Paste);
    tk().setImage(kLabel, 5);
    tk().comboAdd(kButton, "x");
    EXPECT_EQ(tk().text(kButton), "OK");
    EXPECT_EQ(tk().text(kLabel), "Text");
    EXPECT_EQ(tk().comboCount(kButton), 0);
    EXPECT_TRUE(h->drain().empty());
}

// Controls and status bars share one set of ids across the windows, while windows are numbered
// apart: kInfo and kField are both 1 and live side by side. A refused call leaves neither a new
// object nor a change to the one that holds the id.
TEST_P(ToolkitContract, ControlsAndStatusBarsThatCannotBeAreRefused) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));

    // A window that does not exist, an id already taken (in the same or
    // another window, by a control or a status bar).
    EXPECT_FALSE(tk().createControl(7, {40, ControlKind::Label, {0, 0, 10, 10}, "x"}));
    EXPECT_EQ(tk().geometry(40), Rect{});
    EXPECT_FALSE(tk().createControl(kMain, {kField, ControlKind::Label, {0, 0, 10, 10}, "x"}));
    EXPECT_FALSE(tk().createControl(kInfo, {kLabel, ControlKind::PushButton, {0, 0, 10, 10}, "x"}));
    EXPECT_EQ(tk().geometry(kField), (Rect{5, 10, 413, 200}));
    EXPECT_EQ(tk().text(kLabel), "Text");

    EXPECT_FALSE(tk().createStatusBar(7, kStatus));
    EXPECT_FALSE(tk().createStatusBar(kMain, kButton));
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    // 12 is a free id, so the refusal comes from the bar kMain already has; that kInfo can take 12
    // below shows that the failed call did not reserve it.
    EXPECT_FALSE(tk().createStatusBar(kMain, 12));       // one per window
    EXPECT_FALSE(tk().createStatusBar(kInfo, kStatus));  // the id is taken
    EXPECT_FALSE(tk().createControl(kInfo, {kStatus, ControlKind::Label, {0, 0, 10, 10}, "x"}));
    EXPECT_TRUE(tk().createStatusBar(kInfo, 12));

    // A window id already open.
    EXPECT_FALSE(tk().openWindow({kMain, "Zweites", {200, 100}, -1, WindowStyle::Main}));
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
}

// Popup menus and menu bars draw on the same ids: kPopup is refused to a bar and kMenuBar to a
// popup. The second bar for kMain fails with the free id 13, which kInfo then gets.
TEST_P(ToolkitContract, MenusThatCannotBeAreRefused) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}, {0, ""}, {23, "&Alles"}}));
    EXPECT_FALSE(tk().createPopupMenu(kPopup, {{20, "x"}}));
    EXPECT_FALSE(tk().createMenuBar(7, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    EXPECT_FALSE(tk().createMenuBar(kMain, kPopup, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    EXPECT_FALSE(
        tk().createMenuBar(kMain, 13, {{"&?", {{14, "&Information"}}}}));  // one per window
    EXPECT_FALSE(tk().createMenuBar(kInfo, kMenuBar, {{"&?", {{14, "&Information"}}}}));
    EXPECT_FALSE(tk().createPopupMenu(kMenuBar, {{20, "x"}}));
    EXPECT_TRUE(tk().createMenuBar(kInfo, 13, {{"&?", {{14, "&Information"}}}}));
}

// Images belong to the toolkit and not to a window, so no openMain() is needed after the init() of
// SetUp().
TEST_P(ToolkitContract, ImagesThatCannotBeAreRefused) {
    EXPECT_TRUE(tk().addImage(5, picture(190, 50)));
    EXPECT_FALSE(tk().addImage(6, picture(0, 50)));
    image::RgbImage shortData = picture(10, 10);
    // 10 x 10 pixels of three bytes make 300; with 299 the data no longer fits the size.
    shortData.rgb.pop_back();
    EXPECT_FALSE(tk().addImage(6, shortData));
    // The same picture at twice the size, only for a picture there is.
    EXPECT_TRUE(tk().addDoubleSizeImage(5, picture(380, 100)));
    // Twice 190 x 50 is exactly 380 x 100: one row more is refused, and so is the single size.
    EXPECT_FALSE(tk().addDoubleSizeImage(5, picture(380, 101)));
    EXPECT_FALSE(tk().addDoubleSizeImage(5, picture(190, 50)));
    EXPECT_FALSE(tk().addDoubleSizeImage(6, picture(380, 100)));
    image::RgbImage shortDouble = picture(380, 100);
    shortDouble.rgb.pop_back();
    EXPECT_FALSE(tk().addDoubleSizeImage(5, shortDouble));

    std::span<const std::uint8_t> icon = resources::warningIcon();
    EXPECT_TRUE(tk().addIconImage(7, icon));
    EXPECT_TRUE(tk().addIconImage(8, resources::reportIcon()));
    const std::vector<std::uint8_t> garbage{'k', 'e', 'i', 'n', ' ', 'I', 'c', 'o', 'n'};
    EXPECT_FALSE(tk().addIconImage(9, {}));
    EXPECT_FALSE(tk().addIconImage(9, garbage));
    // first(22) requires a span of at least 22 bytes, so the icon resource must not be shorter.
    EXPECT_FALSE(tk().addIconImage(9, icon.first(22)));  // the directory without its images
}

TEST_P(ToolkitContract, DropDownListKeepsEntriesInOrderAndExact) {
    openMain();
    // Out of alphabetical order, with a repeat and with names differing in case, so that a list
    // that sorts, merges or folds case is noticed.
    std::vector<std::string> entries = {"Zebra",          "Apfel",        "apfel",
                                        "Apfel",          "\xC4pfel",     " ",
                                        "zwei\r\nZeilen", "Tab\tzeichen", std::string(5000, 'x')};
    std::string everyByte;
    // An int counter, as an eight-bit one would wrap from 0xFF to 0 and never end. The string
    // begins with NUL, which would cut it to nothing if it were read as a C string, and holds a
    // lone LF and a lone CR, which an entry keeps unchanged.
    for (int b = 0; b <= 0xFF; ++b) everyByte += static_cast<char>(b);
    entries.push_back(everyByte);
    for (const std::string& entry : entries) tk().comboAdd(kList, entry);
    ASSERT_EQ(tk().comboCount(kList), static_cast<int>(entries.size()));
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
        EXPECT_EQ(tk().comboText(kList, i), entries[i]) << "entry " << i;
    EXPECT_EQ(tk().comboText(kList, -1), "");
    EXPECT_EQ(tk().comboText(kList, static_cast<int>(entries.size())), "");
    EXPECT_TRUE(h->drain().empty());
}

// Follows one selection through changes of the list. From A B C D with C selected at 2: without A
// it is at 1, without D still at 1, and removing C itself leaves B alone and nothing selected. So
// the selection follows the entry, not the position.
TEST_P(ToolkitContract, DropDownListSelection) {
    openMain();
    EXPECT_EQ(tk().comboSelected(kList), -1);
    for (const char* entry : {"A", "B", "C", "D"}) tk().comboAdd(kList, entry);
    EXPECT_EQ(tk().comboSelected(kList), -1) << "adding selects nothing";
    EXPECT_EQ(tk().text(kList), "");

    tk().comboSelect(kList, 2);
    EXPECT_EQ(tk().comboSelected(kList), 2);
    EXPECT_EQ(tk().text(kList), "C");
    tk().comboRemove(kList, 0);  // before the selection: it moves along
    EXPECT_EQ(tk().comboSelected(kList), 1);
    EXPECT_EQ(tk().text(kList), "C");
    tk().comboRemove(kList, 3);  // out of range
    tk().comboRemove(kList, -1);
    EXPECT_EQ(tk().comboCount(kList), 3);
    EXPECT_EQ(tk().comboSelected(kList), 1);
    tk().comboRemove(kList, 2);  // after the selection
    EXPECT_EQ(tk().comboSelected(kList), 1);
    tk().comboRemove(kList, 1);  // the selection itself: none is left selected
    EXPECT_EQ(tk().comboSelected(kList), -1);
    EXPECT_EQ(tk().comboCount(kList), 1);

    tk().comboSelect(kList, 0);
    tk().comboSelect(kList, 1);  // out of range: no selection, as -1 gives
    EXPECT_EQ(tk().comboSelected(kList), -1);
    tk().comboSelect(kList, 0);
    tk().comboSelect(kList, -1);
    EXPECT_EQ(tk().comboSelected(kList), -1);
    tk().comboSelect(kList, 0);
    tk().comboClear(kList);
    EXPECT_EQ(tk().comboCount(kList), 0);
    EXPECT_EQ(tk().comboSelected(kList), -1);
    // The first entry of an emptied list is not selected by itself, nor is the selection from
    // before the clear brought back.
    tk().comboAdd(kList, "neu");
    EXPECT_EQ(tk().comboSelected(kList), -1);

    // Nothing the program does to the list raises an event.
    EXPECT_TRUE(h->drain().empty());
}

// comboAddAll() must leave the list as repeated comboAdd() calls would: appended in order, bytes
// and repeats kept, selection untouched, no event. An unknown id, a control of another kind and an
// empty vector change nothing.
TEST_P(ToolkitContract, DropDownListAddsManyAtOnceAsOneByOne) {
    openMain();
    tk().comboAddAll(kUnknown, {"x"});
    tk().comboAddAll(kField, {"x"});
    tk().comboAddAll(kList, {});
    EXPECT_EQ(tk().comboCount(kField), 0);
    EXPECT_EQ(tk().comboCount(kList), 0);

    const std::vector<std::string> first = {"Zebra", "zwei\r\nZeilen", "Apfel", "Apfel",
                                            " ",     "\x80\xFF\x01"};
    tk().comboAddAll(kList, first);
    ASSERT_EQ(tk().comboCount(kList), 6);
    EXPECT_EQ(tk().comboSelected(kList), -1) << "adding selects nothing";
    EXPECT_EQ(tk().text(kList), "");
    for (int i = 0; i < 6; ++i) EXPECT_EQ(tk().comboText(kList, i), first[i]) << "entry " << i;

    // Behind entries of both kinds, the selection staying where it was.
    tk().comboSelect(kList, 1);
    tk().comboAdd(kList, "einzeln");
    std::vector<std::string> many;
    for (int i = 0; i < 50000; ++i) many.push_back("Vorlage " + std::to_string(i));
    tk().comboAddAll(kList, many);
    ASSERT_EQ(tk().comboCount(kList), 6 + 1 + 50000);
    EXPECT_EQ(tk().comboSelected(kList), 1);
    EXPECT_EQ(tk().text(kList), "zwei\r\nZeilen");
    EXPECT_EQ(tk().comboText(kList, 6), "einzeln");
    EXPECT_EQ(tk().comboText(kList, 7), "Vorlage 0");
    // 6 + 50000 is 50006, the last of 50007 positions.
    EXPECT_EQ(tk().comboText(kList, 6 + 50000), "Vorlage 49999");

    // The entries added at once are entries like any other.
    tk().comboRemove(kList, 7);
    EXPECT_EQ(tk().comboText(kList, 7), "Vorlage 1");
    // After the removal the last position is 50005, and it holds the same text as before.
    tk().comboSelect(kList, tk().comboCount(kList) - 1);
    EXPECT_EQ(tk().text(kList), "Vorlage 49999");
    tk().comboClear(kList);
    tk().comboAddAll(kList, {"neu", "neu"});
    EXPECT_EQ(tk().comboCount(kList), 2);
    EXPECT_EQ(tk().comboSelected(kList), -1);
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, TextsComeBackAsTheSameWindows1252Bytes) {
    openMain();
    // Every byte but the line breaks: control bytes (NUL too), the umlauts,
    // the euro sign and the five bytes Windows-1252 leaves unassigned.
    std::string all;
    // 254 bytes, as CR and LF are left out: an input field or a label would give a lone one back
    // as CR LF.
    for (int b = 0x00; b <= 0xFF; ++b)
        if (b != '\r' && b != '\n') all += static_cast<char>(b);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(testing::Message() << "control " << kTextControls[i]);
        tk().setText(kTextControls[i], all);
        EXPECT_EQ(tk().text(kTextControls[i]), all);
        tk().setText(kTextControls[i], "");
        EXPECT_EQ(tk().text(kTextControls[i]), "");
    }
    // A long input, many lines.
    std::string longText;
    // The lines add up to 348890 bytes, and the break behind the last line has to come back as
    // well.
    for (int i = 0; i < 20000; ++i)
        longText += "Zeile " + std::to_string(i) + " \xE4\xF6\xFC\xDF\r\n";
    tk().setText(kField, longText);
    EXPECT_EQ(tk().text(kField), longText);
}

TEST_P(ToolkitContract, CaptionAtCreationOnlyForLabelsAndPushButtons) {
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
    // The literal is split because a hex escape takes as many hex digits as follow: the e of the
    // word would otherwise join the escape before it.
    const std::string caption =
        "Gr\xFC\xDF"
        "e & mehr";
    int id = 20;
    for (ControlKind kind :
         {ControlKind::InputField, ControlKind::DropDownList, ControlKind::ImageButton,
          ControlKind::Label, ControlKind::LinkLabel, ControlKind::PushButton}) {
        ASSERT_TRUE(tk().createControl(kMain, {id, kind, {0, 0, 100, 20}, caption}));
        bool shown = kind == ControlKind::Label || kind == ControlKind::LinkLabel ||
                     kind == ControlKind::PushButton;
        EXPECT_EQ(tk().text(id), shown ? caption : "") << "control kind " << static_cast<int>(kind);
        ++id;
    }
}

// A field, a label and a link label turn a CR LF, a lone LF or a lone CR into one CR LF. In
// "a\n\rb" the LF comes first, so the two are separate breaks and give two CR LF. A push button
// returns its text unchanged.
TEST_P(ToolkitContract, LineBreaksComeBackAsCrLf) {
    openMain();
    struct Case {
        const char* in;
        const char* outOfLines;   // input field, label, link label
        const char* outOfButton;  // a push button keeps its text as it is
    };
    const Case cases[] = {
        {"a\r\nb", "a\r\nb", "a\r\nb"},     {"a\nb", "a\r\nb", "a\nb"},
        {"a\rb", "a\r\nb", "a\rb"},         {"\r\n\r\n", "\r\n\r\n", "\r\n\r\n"},
        {"a\n\rb", "a\r\n\r\nb", "a\n\rb"}, {"Ende\r\n", "Ende\r\n", "Ende\r\n"},
    };
    for (const Case& c : cases) {
        // kTextControls and kTextKinds run in parallel, so i names a control and its kind.
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "control " << kTextControls[i] << " text "
                                            << testing::PrintToString(std::string(c.in)));
            tk().setText(kTextControls[i], c.in);
            EXPECT_EQ(tk().text(kTextControls[i]),
                      kTextKinds[i] == ControlKind::PushButton ? c.outOfButton : c.outOfLines);
        }
    }
}

TEST_P(ToolkitContract, EditCommandsOfTheInputField) {
    openMain();
    tk().setText(kField,
                 "Gr\xFC\xDF"
                 "e\r\nWelt");
    tk().editCommand(kField, EditCommand::SelectAll);
    tk().editCommand(kField, EditCommand::Copy);
    EXPECT_EQ(tk().text(kField),
              "Gr\xFC\xDF"
              "e\r\nWelt");
    // The selection from SelectAll is still there after Copy, so Cut takes the whole text to the
    // clipboard.
    tk().editCommand(kField, EditCommand::Cut);
    EXPECT_EQ(tk().text(kField), "");
    tk().editCommand(kField, EditCommand::Paste);
    tk().editCommand(kField, EditCommand::Paste);  // after what it pasted
    EXPECT_EQ(tk().text(kField),
              "Gr\xFC\xDF"
              "e\r\nWeltGr\xFC\xDF"
              "e\r\nWelt");
    // A new text puts the cursor at its start.
    tk().setText(kField, "!");
    // The clipboard still holds the cut text. It lands before the "!", where a cursor at the end
    // would give the reverse order.
    tk().editCommand(kField, EditCommand::Paste);
    EXPECT_EQ(tk().text(kField),
              "Gr\xFC\xDF"
              "e\r\nWelt!");
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, GeometryComesBackAsSet) {
    openMain();
    // From one pixel to partly outside the window at -10, -5: the toolkit must neither clip a
    // rectangle to the client area nor raise it to some minimum size, and a list given a height of
    // 120 must report 120.
    const Rect rects[] = {{0, 0, 1, 1}, {7, 9, 300, 120}, {200, 400, 50, 25}, {-10, -5, 40, 30}};
    for (int control : {kField, kList, kImage, kLabel, kLink, kButton}) {
        for (Rect rect : rects) {
            SCOPED_TRACE(testing::Message() << "control " << control << " at " << rect.x << ","
                                            << rect.y << " " << rect.width << "x" << rect.height);
            tk().setGeometry(control, rect);
            EXPECT_EQ(tk().geometry(control), rect);
        }
    }
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
}

TEST_P(ToolkitContract, EnableAndDisable) {
    openMain();
    for (int control : {kField, kList, kImage, kLabel, kLink, kButton}) {
        SCOPED_TRACE(testing::Message() << "control " << control);
        EXPECT_TRUE(tk().isEnabled(control));
        tk().setEnabled(control, false);
        EXPECT_FALSE(tk().isEnabled(control));
        tk().setEnabled(control, false);
        EXPECT_FALSE(tk().isEnabled(control));
        tk().setEnabled(control, true);
        EXPECT_TRUE(tk().isEnabled(control));
    }
    // No event of their own. (On Qt the focus leaves a control as it is
    // disabled, and a drop-down list that takes it reports that.)
    for (const Event& e : h->drain())
        EXPECT_TRUE(e.kind == EventKind::Control && e.id == kList)
            << "event kind " << static_cast<int>(e.kind) << " id " << e.id;
}

// Runs the suite's tests once per harness. This one instantiation serves the ToolkitContract cases
// of the other files too once they are linked into the same program, so a new toolkit needs just
// another HarnessMaker here. Its name becomes the end of the test names and must consist of
// letters, digits or underscores; the file dialog test also puts it into a directory name.
INSTANTIATE_TEST_SUITE_P(Toolkits, ToolkitContract,
                         ::testing::Values(HarnessMaker{"Qt", makeQtHarness},
                                           HarnessMaker{"Scripted", makeScriptedHarness}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::toolkit::test
