// What the toolkit interface promises, stated once and checked on the Qt
// toolkit (offscreen) and on the scripted double alike, so that tests on the
// double see what the program sees on Qt.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/Resources.h"
#include "tests/toolkit/ToolkitHarness.h"

namespace vk::toolkit::test {
namespace {

enum : int {
    kMain = 0,
    kInfo = 1,
    kField = 1,
    kList = 2,
    kImage = 3,
    kLabel = 4,
    kLink = 5,
    kButton = 6,
    kStatus = 9,
    kMenuBar = 10,
    kPopup = 11,
    kUnknown = 77,
};

// Every line of a text, whatever its line breaks.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.emplace_back();
        } else {
            out.back() += text[i];
        }
    }
    return out;
}

image::RgbImage picture(int width, int height) {
    return {width, height,
            std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 3, 0x80)};
}

int count(const std::vector<Event>& events, EventKind kind, int window, int id) {
    int n = 0;
    for (const Event& e : events) n += e.kind == kind && e.window == window && e.id == id;
    return n;
}

class ToolkitContract : public ::testing::TestWithParam<HarnessMaker> {
  protected:
    void SetUp() override {
        h = GetParam().make();
        ASSERT_TRUE(tk().init());
    }

    Toolkit& tk() { return h->toolkit(); }

    // Window 0 with one control of every kind.
    void openMain(Size client = {425, 460}) {
        ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", client, -1, WindowStyle::Main}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kField, ControlKind::InputField, {5, 10, 413, 200}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kList, ControlKind::DropDownList, {5, 215, 413, 20}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kImage, ControlKind::ImageButton, {5, 240, 193, 53}, ""}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kLabel, ControlKind::Label, {5, 300, 200, 20}, "Text"}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kLink, ControlKind::LinkLabel, {5, 325, 200, 20}, "Link"}));
        ASSERT_TRUE(
            tk().createControl(kMain, {kButton, ControlKind::PushButton, {5, 350, 100, 25}, "OK"}));
        h->drain();
    }

    std::unique_ptr<Harness> h;
};

constexpr ControlKind kTextKinds[] = {ControlKind::InputField, ControlKind::Label,
                                      ControlKind::LinkLabel, ControlKind::PushButton};
constexpr int kTextControls[] = {kField, kLabel, kLink, kButton};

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
    EXPECT_FALSE(static_cast<bool>(
        tk().replaceMessageHandler(kUnknown, [](auto...) { return std::intptr_t{1}; })));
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
    tk().setWindowIcon(kMain, noIcon);
    tk().showPopupMenu(kUnknown, kMain, {10, 10});  // returns at once
    tk().setStatusFields(kUnknown, {20, 100});
    tk().setStatusText(kUnknown, 0, "x");
    tk().setStatusIcon(kUnknown, 0, 5);
    EXPECT_EQ(tk().clientSize(unknownWindow), Size{});
    EXPECT_EQ(tk().geometry(kStatus), Rect{});

    // Nothing happened to what exists, and nothing was raised.
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
    EXPECT_EQ(tk().text(kField), "bleibt");
    EXPECT_TRUE(h->drain().empty());
}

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
    EXPECT_FALSE(tk().createStatusBar(kMain, 12));       // one per window
    EXPECT_FALSE(tk().createStatusBar(kInfo, kStatus));  // the id is taken
    EXPECT_FALSE(tk().createControl(kInfo, {kStatus, ControlKind::Label, {0, 0, 10, 10}, "x"}));
    EXPECT_TRUE(tk().createStatusBar(kInfo, 12));

    // A window id already open.
    EXPECT_FALSE(tk().openWindow({kMain, "Zweites", {200, 100}, -1, WindowStyle::Main}));
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
}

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

TEST_P(ToolkitContract, ImagesThatCannotBeAreRefused) {
    EXPECT_TRUE(tk().addImage(5, picture(190, 50)));
    EXPECT_FALSE(tk().addImage(6, picture(0, 50)));
    image::RgbImage shortData = picture(10, 10);
    shortData.rgb.pop_back();
    EXPECT_FALSE(tk().addImage(6, shortData));
    // The same picture at twice the size, only for a picture there is.
    EXPECT_TRUE(tk().addDoubleSizeImage(5, picture(380, 100)));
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
    EXPECT_FALSE(tk().addIconImage(9, icon.first(22)));  // the directory without its images
}

TEST_P(ToolkitContract, DropDownListKeepsEntriesInOrderAndExact) {
    openMain();
    std::vector<std::string> entries = {"Zebra",          "Apfel",        "apfel",
                                        "Apfel",          "\xC4pfel",     " ",
                                        "zwei\r\nZeilen", "Tab\tzeichen", std::string(5000, 'x')};
    std::string everyByte;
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
    tk().comboAdd(kList, "neu");
    EXPECT_EQ(tk().comboSelected(kList), -1);

    // Nothing the program does to the list raises an event.
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, TextsComeBackAsTheSameWindows1252Bytes) {
    openMain();
    // Every byte but the line breaks: control bytes (NUL too), the umlauts,
    // the euro sign and the five bytes Windows-1252 leaves unassigned.
    std::string all;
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
    for (int i = 0; i < 20000; ++i)
        longText += "Zeile " + std::to_string(i) + " \xE4\xF6\xFC\xDF\r\n";
    tk().setText(kField, longText);
    EXPECT_EQ(tk().text(kField), longText);
}

TEST_P(ToolkitContract, CaptionAtCreationOnlyForLabelsAndPushButtons) {
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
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
    tk().editCommand(kField, EditCommand::Paste);
    EXPECT_EQ(tk().text(kField),
              "Gr\xFC\xDF"
              "e\r\nWelt!");
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, GeometryComesBackAsSet) {
    openMain();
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

TEST_P(ToolkitContract, StatusBarAlongTheBottomWithFixedFields) {
    openMain();
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    Size client = tk().clientSize(kMain);
    Rect bar = tk().geometry(kStatus);
    EXPECT_GT(bar.height, 0);
    EXPECT_EQ(bar.x, 0);
    EXPECT_EQ(bar.width, client.width);
    EXPECT_EQ(bar.y + bar.height, client.height);

    tk().setStatusFields(kStatus, {20, 405});
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{20, 405}));
    tk().setStatusText(kStatus, 1, "Willkommen in Vokarion \x80 \xC4\xD6\xDC");
    EXPECT_EQ(h->statusText(kStatus, 1), "Willkommen in Vokarion \x80 \xC4\xD6\xDC");
    tk().setStatusText(kStatus, 1, "[09:05:03] Vorlage gel\xF6scht: ", "Guten \x80");
    EXPECT_EQ(h->statusText(kStatus, 1), "[09:05:03] Vorlage gel\xF6scht: Guten \x80");
    tk().setStatusText(kStatus, 2, "kein Feld");
    tk().setStatusText(kStatus, -1, "kein Feld");
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{20, 405}));
    EXPECT_EQ(h->statusText(kStatus, 2), "");

    // Fields set anew start empty.
    tk().setStatusFields(kStatus, {30, 100, 50});
    EXPECT_EQ(h->statusWidths(kStatus), (std::vector<int>{30, 100, 50}));
    EXPECT_EQ(h->statusText(kStatus, 1), "");
}

TEST_P(ToolkitContract, StatusFieldShowsThePictureOfAnImageThatExists) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    tk().setStatusFields(kStatus, {20, 405});
    ASSERT_TRUE(tk().addIconImage(8, resources::reportIcon()));
    ASSERT_TRUE(tk().addImage(5, picture(190, 50)));
    tk().setImageAccessibleName(8, "Meldung \xFC");
    struct Step {
        int image;
        bool shown;
        const char* name;  // as a screen reader says it
    };
    for (Step step : {Step{8, true, "Meldung \xFC"}, Step{0, false, ""}, Step{5, true, ""},
                      Step{99, false, ""}, Step{8, true, "Meldung \xFC"}}) {
        SCOPED_TRACE(testing::Message() << "image " << step.image);
        tk().setStatusIcon(kStatus, 0, step.image);
        EXPECT_EQ(h->statusShowsPicture(kStatus, 0), step.shown);
        EXPECT_EQ(h->statusPictureName(kStatus, 0), step.name);
    }
    tk().setStatusIcon(kStatus, 2, 8);  // no such field
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 2));
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 1));
}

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
    EXPECT_EQ(count(h->drain(), EventKind::Menu, kMain, 19), 0);
}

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
    tk().addControlShortcut(kMain, ShortcutKey::CtrlQ, kImage);
    h->pressKey(kMain, ShortcutKey::CtrlQ);
    events = h->drain();
    EXPECT_EQ(count(events, EventKind::Menu, kMain, 17), 1);
    EXPECT_EQ(count(events, EventKind::Control, kMain, kImage), 1);
    EXPECT_EQ(events.size(), 2u);
}

TEST_P(ToolkitContract, OnlyTheInputFieldHearsContextMenuRequests) {
    openMain();
    std::vector<std::pair<int, Message>> heard;
    for (int control : {kField, kButton, kList}) {
        tk().replaceMessageHandler(
            control, [&heard](int window, Message message, std::intptr_t, std::intptr_t) {
                heard.emplace_back(window, message);
                return std::intptr_t{0};
            });
    }
    for (int control : {kField, kButton, kList}) {
        h->requestContextMenu(control, false);
        h->requestContextMenu(control, true);
    }
    EXPECT_EQ(heard, (std::vector<std::pair<int, Message>>{{kMain, Message::ContextMenu},
                                                           {kMain, Message::KeyboardContextMenu}}));
}

TEST_P(ToolkitContract, MenuBarTakesItsHeightAndRaisesItsCommands) {
    openMain();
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
    tk().acceptControlDrops(kField, DropKind::Files);
    h->drop(kMain, kField, files, text);  // files before text
    std::vector<Event> events = h->drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, EventKind::ControlDrop);
    EXPECT_EQ(events[0].window, kMain);
    EXPECT_EQ(events[0].id, kField);
    EXPECT_EQ(events[0].drop.kind, DropKind::Text);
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

TEST_P(ToolkitContract, MessageBoxShowsWhatItWasGiven) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    const std::string text =
        "Die Vorlage ist bereits vorhanden.\r\rBitte w\xE4"
        "hlen Sie einen anderen Text";
    ShownBox box = h->showBox(kMain, "Vokarion", text, MessageIcon::Error);
    EXPECT_EQ(box.owner, kMain);
    EXPECT_EQ(box.caption, "Vokarion");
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
    const fs::path dir =
        fs::temp_directory_path() /
        ("toolkit-contract-" + std::string(GetParam().name) + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    ASSERT_TRUE(fs::create_directories(dir));
    { std::ofstream(dir / "brief.txt") << "Hallo"; }
    const fs::path cwd = fs::current_path();
    const FileDialogSetup setup{"Vokarion", dir, "Textdatei (*.txt)", "*.txt"};

    EXPECT_EQ(h->chooseFile(false, kMain, setup, dir / "brief.txt"), dir / "brief.txt");
    // No extension added, also to a new name, and names outside Windows-1252 kept.
    EXPECT_EQ(h->chooseFile(true, kMain, setup, dir / "notiz"), dir / "notiz");
    EXPECT_EQ(h->chooseFile(true, kMain, setup, dir / "\xC5\x91\xF0\x9F\x98\x80"),
              dir / "\xC5\x91\xF0\x9F\x98\x80");
    EXPECT_EQ(h->chooseFile(false, kMain, setup, dir / "neu"), dir / "neu");
    EXPECT_EQ(h->chooseFile(true, kMain, setup, {}), fs::path());
    EXPECT_EQ(h->chooseFile(false, kMain, setup, {}), fs::path());
    EXPECT_EQ(fs::current_path(), cwd);
    EXPECT_FALSE(fs::exists(dir / "notiz"));  // choosing writes nothing
    EXPECT_TRUE(h->drain().empty());
    fs::remove_all(dir);
}

TEST_P(ToolkitContract, WindowsOpenAtTheirSizeAndCloseWithWhatTheyHold) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {31, ControlKind::Label, {10, 10, 280, 20}, "Version"}));
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));

    tk().closeWindow(kInfo);
    EXPECT_EQ(tk().clientSize(kInfo), Size{});
    EXPECT_EQ(tk().text(31), "");
    EXPECT_EQ(tk().text(kLabel), "Text");
    // Its ids are free again.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {320, 210}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createControl(kInfo, {31, ControlKind::Label, {10, 10, 280, 20}, "Neu"}));
    EXPECT_EQ(tk().clientSize(kInfo), (Size{320, 210}));
    EXPECT_EQ(tk().text(31), "Neu");

    // The owner takes its owned window along.
    tk().closeWindow(kMain);
    EXPECT_EQ(tk().clientSize(kMain), Size{});
    EXPECT_EQ(tk().clientSize(kInfo), Size{});
    for (int control : {int{kField}, int{kList}, int{kLabel}, 31}) {
        EXPECT_EQ(tk().geometry(control), Rect{}) << "control " << control;
        EXPECT_FALSE(tk().isEnabled(control)) << "control " << control;
    }
    EXPECT_EQ(tk().geometry(kStatus), Rect{});
    tk().closeWindow(kMain);

    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {500, 400}, -1, WindowStyle::Main}));
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 400}));
    EXPECT_TRUE(tk().createControl(kMain, {kField, ControlKind::InputField, {0, 0, 10, 10}, ""}));
    EXPECT_TRUE(tk().createControl(kMain, {31, ControlKind::Label, {0, 0, 10, 10}, ""}));
    EXPECT_TRUE(tk().createStatusBar(kMain, kStatus));
    EXPECT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
}

TEST_P(ToolkitContract, CloseRequestIsAnEventAndTheWindowStays) {
    openMain();
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    h->drain();
    h->requestClose(kMain);
    h->requestClose(kInfo);
    h->requestClose(7);
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Close, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Close, kInfo, 0), 1);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 460}));
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));
    EXPECT_EQ(tk().text(kLabel), "Text");
}

TEST_P(ToolkitContract, SizeEventsComeFromTheBorderAndFromTheMenuBarAlone) {
    // Opening raises none; the menu bar that shrinks a main window's client
    // area raises one, so that the program lays the window out.
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
    ASSERT_TRUE(
        tk().createControl(kMain, {kField, ControlKind::InputField, {5, 10, 413, 200}, ""}));
    EXPECT_TRUE(h->drain().empty());
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    std::vector<Event> events = h->drain();
    EXPECT_GE(count(events, EventKind::Size, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Size, kMain, 0), static_cast<int>(events.size()));
    // Nor do the status bar, its fields, the minimum size or moving controls.
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    tk().setStatusFields(kStatus, {20, 405});
    tk().setMinimumClientSize(kMain, {425, 300});
    tk().setGeometry(kField, {0, 0, 300, 100});
    // A dialog reports no size at all.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    ASSERT_TRUE(tk().createMenuBar(kInfo, 13, {{"&?", {{14, "&Information"}}}}));
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, UserSizesTheMainWindowNoSmallerThanItsMinimum) {
    openMain();
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    tk().setMinimumClientSize(kMain, {425, 300});
    h->drain();

    h->resizeByUser(kMain, {800, 600});
    EXPECT_EQ(tk().clientSize(kMain), (Size{800, 600}));
    std::vector<Event> events = h->drain();
    EXPECT_GE(count(events, EventKind::Size, kMain, 0), 1);
    EXPECT_EQ(count(events, EventKind::Size, kMain, 0), static_cast<int>(events.size()));

    h->resizeByUser(kMain, {200, 100});
    EXPECT_EQ(tk().clientSize(kMain), (Size{425, 300}));
    h->drain();
    // A minimum above the current size grows the window, which it reports.
    tk().setMinimumClientSize(kMain, {500, 350});
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 350}));
    EXPECT_GE(count(h->drain(), EventKind::Size, kMain, 0), 1);
    tk().setMinimumClientSize(kMain, {425, 300});
    EXPECT_EQ(tk().clientSize(kMain), (Size{500, 350}));
    EXPECT_TRUE(h->drain().empty());
    h->resizeByUser(kMain, {430, 100});
    EXPECT_EQ(tk().clientSize(kMain), (Size{430, 300}));
    EXPECT_GE(count(h->drain(), EventKind::Size, kMain, 0), 1);

    // A dialog keeps its size.
    ASSERT_TRUE(tk().openWindow({kInfo, "Information", {300, 200}, kMain, WindowStyle::Dialog}));
    h->drain();
    h->resizeByUser(kInfo, {600, 400});
    EXPECT_EQ(tk().clientSize(kInfo), (Size{300, 200}));
    EXPECT_EQ(count(h->drain(), EventKind::Size, kInfo, 0), 0);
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
    h->click(32);
    EXPECT_EQ(count(h->drain(), EventKind::Control, kInfo, 32), 1);
    h->click(kLabel);
    EXPECT_TRUE(h->drain().empty());

    h->pick(kList, 2);
    EXPECT_EQ(tk().comboSelected(kList), 2);
    EXPECT_GE(count(h->drain(), EventKind::Control, kMain, kList), 1);
    tk().setEnabled(kList, false);
    h->pick(kList, 1);
    EXPECT_EQ(tk().comboSelected(kList), 2);
    EXPECT_EQ(count(h->drain(), EventKind::Control, kMain, kList), 0);
}

TEST_P(ToolkitContract, MessageHandlersChain) {
    openMain();
    MessageHandler own = tk().replaceMessageHandler(
        kField, [](int, Message, std::intptr_t, std::intptr_t) { return std::intptr_t{7}; });
    ASSERT_TRUE(static_cast<bool>(own));
    EXPECT_EQ(own(kMain, Message::Other, 0, 0), 0);
    MessageHandler mine = tk().replaceMessageHandler(kField, own);
    ASSERT_TRUE(static_cast<bool>(mine));
    EXPECT_EQ(mine(kMain, Message::ContextMenu, 1, 2), 7);
}

TEST_P(ToolkitContract, StartedAgainAfterReleaseNothingIsHeld) {
    openMain();
    ASSERT_TRUE(tk().createStatusBar(kMain, kStatus));
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    ASSERT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}}));
    ASSERT_TRUE(tk().addIconImage(8, resources::reportIcon()));
    tk().release();
    ASSERT_TRUE(tk().init());
    EXPECT_EQ(tk().clientSize(kMain), Size{});
    EXPECT_EQ(tk().geometry(kField), Rect{});
    EXPECT_EQ(tk().geometry(kStatus), Rect{});
    EXPECT_TRUE(h->drain().empty());

    // Every id is free again, and the images are gone.
    ASSERT_TRUE(tk().openWindow({kMain, "Vokarion", {425, 460}, -1, WindowStyle::Main}));
    EXPECT_TRUE(tk().createControl(kMain, {kField, ControlKind::InputField, {0, 0, 10, 10}, ""}));
    EXPECT_TRUE(tk().createStatusBar(kMain, kStatus));
    EXPECT_TRUE(tk().createMenuBar(kMain, kMenuBar, {{"&Lesen", {{12, "&Beenden"}}}}));
    EXPECT_TRUE(tk().createPopupMenu(kPopup, {{20, "&Ausschneiden"}}));
    tk().setStatusFields(kStatus, {20, 405});
    tk().setStatusIcon(kStatus, 0, 8);
    EXPECT_FALSE(h->statusShowsPicture(kStatus, 0));
}

INSTANTIATE_TEST_SUITE_P(Toolkits, ToolkitContract,
                         ::testing::Values(HarnessMaker{"Qt", makeQtHarness},
                                           HarnessMaker{"Scripted", makeScriptedHarness}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vk::toolkit::test
