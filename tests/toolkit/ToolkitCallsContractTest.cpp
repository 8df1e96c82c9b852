// The toolkit's contract: posted events, the input field's cursor and marks in
// bytes, sliders, the default button, menu items' state and the later keys.
#include <gtest/gtest.h>

#include <thread>

#include "tests/toolkit/ToolkitContract.h"

namespace vk::toolkit::test {
namespace {

// Drives one toolkit through the fixture's tk(), plays the user through h, and compares the events
// drain() hands over and the values the getters return with what the contract promises. The tests
// begin with openMain(), which also empties the queue, so later events come from their own steps.
// Where setting up moves the focus, a further drain() clears what that raised before the key under
// test.
constexpr int kSlider = 8;
// The ids 7 and 8 lie between the fixture's kButton (6) and kStatus (9); an id already in use
// would make createControl() refuse the control.
constexpr int kCancel = 7;

TEST_P(ToolkitContract, PostedEventsFromAnotherThreadComeInTheirOrder) {
    openMain();
    constexpr int kPosts = 50;
    // Not joined before waiting: waitEvent() may block while they come.
    std::thread poster([this] {
        for (int i = 0; i < kPosts; ++i) {
            Event event;
            event.kind = EventKind::Menu;  // made Posted by the toolkit
            event.id = 40;
            // The values tell the posts apart: round 3 sends {3, -3, 7}, so a lost, doubled or
            // swapped event shows in the comparison below.
            event.values = {i, -i, 7};
            tk().postEvent(event);
        }
    });
    h->waitForPosted(kPosts);
    for (int i = 0; i < kPosts; ++i) {
        Event event = tk().waitEvent();
        EXPECT_EQ(event.kind, EventKind::Posted);
        EXPECT_EQ(event.id, 40);
        EXPECT_EQ(event.values, (std::array<std::int64_t, 3>{i, -i, 7}));
    }
    // The loop uses EXPECT, not ASSERT, so a mismatch still gets here: a std::thread destroyed
    // while joinable ends the whole process.
    poster.join();
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, CursorAndMarksCountBytesOfTheTextWithItsLineBreaks) {
    openMain();
    // Bytes 3 and 4 are the CR and LF, and the text is 14 bytes long: 4 falls between the two and
    // reads back as 3, 99 reads back as 14.
    tk().setText(kField, "Ein\r\nzwei drei");
    struct Place {
        std::size_t set, read;
    };
    // Inside a CR LF and past the end: the nearest place before.
    for (Place p : {Place{0, 0}, Place{3, 3}, Place{4, 3}, Place{5, 5}, Place{9, 9}, Place{14, 14},
                    Place{99, 14}}) {
        tk().setCursorOffset(kField, p.set);
        EXPECT_EQ(tk().cursorOffset(kField), p.read) << p.set;
    }
    // Characters the code page lacks become their stand-ins in text(), and
    // the offsets count those.
    tk().setCursorOffset(kField, 9);
    // The typed characters become six bytes, " -> o" and the umlaut, at offset 9, which leaves the
    // cursor at 9 + 6 = 15 and the text 20 bytes long.
    h->typeText(kField, " \xE2\x86\x92 \xC5\x91\xC3\xA4");  // " → őä"
    ASSERT_EQ(tk().text(kField), "Ein\r\nzwei -> o\xE4 drei");
    EXPECT_EQ(tk().cursorOffset(kField), 15u);
    for (Place p : {Place{10, 10}, Place{12, 12}, Place{13, 13}, Place{14, 14}, Place{16, 16},
                    Place{20, 20}}) {
        tk().setCursorOffset(kField, p.set);
        EXPECT_EQ(tk().cursorOffset(kField), p.read) << p.set;
    }

    // Offset and length in the text as it now stands: 16 + 4 and 5 + 15 both end at 20, the word
    // being "drei" and the sentence the whole second line.
    const TextSpan word{16, 4}, sentence{5, 15};
    tk().setCursorOffset(kField, 3);
    tk().setTextMarks(kField, word, sentence);
    EXPECT_EQ(h->marks(kField), std::pair(word, sentence));
    EXPECT_EQ(tk().cursorOffset(kField), 3u);  // the cursor stays
    tk().setTextMarks(kField, {}, sentence);
    EXPECT_EQ(h->marks(kField), std::pair(TextSpan{}, sentence));

    // Any change of the text takes them away.
    tk().setTextMarks(kField, word, sentence);
    h->typeText(kField, "x");
    EXPECT_EQ(h->marks(kField), std::pair(TextSpan{}, TextSpan{}));
    // Set afresh, as the typing above has removed them; otherwise the check after setText() would
    // pass without proving anything.
    tk().setTextMarks(kField, word, sentence);
    tk().setText(kField, "Neu");
    EXPECT_EQ(h->marks(kField), std::pair(TextSpan{}, TextSpan{}));
}

TEST_P(ToolkitContract, ASliderRaisesEventsForTheUsersMovesOnly) {
    openMain();
    ASSERT_TRUE(tk().createControl(kMain, {kSlider, ControlKind::Slider, {5, 380, 200, 25}, ""}));
    tk().setSliderRange(kSlider, -5, 10);
    tk().setSliderValue(kSlider, 4);
    EXPECT_EQ(tk().sliderValue(kSlider), 4);
    // Outside -5 to 10, so it is held at the upper end; the narrower range below then pulls the 10
    // down to 8.
    tk().setSliderValue(kSlider, 40);
    EXPECT_EQ(tk().sliderValue(kSlider), 10);
    tk().setSliderRange(kSlider, 0, 8);
    EXPECT_EQ(tk().sliderValue(kSlider), 8);
    EXPECT_TRUE(h->drain().empty());

    h->slide(kSlider, 7);
    EXPECT_EQ(tk().sliderValue(kSlider), 7);
    std::vector<Event> events = h->drain();
    EXPECT_EQ(count(events, EventKind::Control, kMain, kSlider), 1);
    EXPECT_EQ(events.size(), 1u);
}

TEST_P(ToolkitContract, ReturnPressesTheDefaultButtonUnlessTheInputFieldHasTheFocus) {
    openMain();
    ASSERT_TRUE(
        tk().createControl(kMain, {kCancel, ControlKind::PushButton, {110, 350, 100, 25}, "Nein"}));
    tk().setDefaultButton(kMain, kButton);
    h->drain();
    struct Case {
        int focus;
        int pressed;  // 0: none
    };
    for (Case c :
         {Case{kList, kButton}, Case{kCancel, kButton}, Case{kButton, kButton}, Case{kField, 0}}) {
        SCOPED_TRACE(c.focus);
        tk().setFocus(c.focus);
        // Moving the focus may itself raise an event, which must not count as the key's.
        h->drain();
        h->pressKey(kMain, ShortcutKey::Enter);
        std::vector<Event> events = h->drain();
        EXPECT_EQ(events.size(), c.pressed ? 1u : 0u);
        EXPECT_EQ(count(events, EventKind::Control, kMain, kButton), c.pressed ? 1 : 0);
    }
    tk().setEnabled(kButton, false);
    tk().setFocus(kList);
    h->drain();
    h->pressKey(kMain, ShortcutKey::Enter);
    EXPECT_TRUE(h->drain().empty());
}

TEST_P(ToolkitContract, AGreyedMenuItemAndItsShortcutDoNothing) {
    openMain();
    ASSERT_TRUE(tk().createMenuBar(kMain, kMenuBar,
                                   {{"&Lesen", {{12, "&Vorlesen"}, {0, ""}, {13, "&Beenden"}}}}));
    tk().addShortcut(kMain, ShortcutKey::F5, 12);
    tk().setFocus(kList);
    h->drain();
    // The item is addressed by its command id 12, which F5 shares, so disabling it silences both
    // the key and the menu.
    tk().setMenuItemEnabled(12, false);
    tk().setMenuItemDescription(12, "Kein Text zum Vorlesen");
    h->pressKey(kMain, ShortcutKey::F5);
    h->chooseMenuItem(kMain, "&Vorlesen");
    EXPECT_TRUE(h->drain().empty());

    tk().setMenuItemText(12, "&Weiterlesen");
    tk().setMenuItemEnabled(12, true);
    h->pressKey(kMain, ShortcutKey::F5);
    h->chooseMenuItem(kMain, "&Weiterlesen");
    h->chooseMenuItem(kMain, "&Vorlesen");  // its old text is gone
    EXPECT_EQ(count(h->drain(), EventKind::Menu, kMain, 12), 2);
}

TEST_P(ToolkitContract, TheLaterKeysRaiseTheirOwnCommands) {
    openMain();
    const std::pair<ShortcutKey, int> keys[] = {{ShortcutKey::F5, 20},
                                                {ShortcutKey::F6, 21},
                                                {ShortcutKey::ShiftF5, 22},
                                                {ShortcutKey::CtrlShiftS, 23},
                                                {ShortcutKey::F8, 24}};
    for (auto [key, command] : keys) tk().addShortcut(kMain, key, command);
    tk().setFocus(kList);
    h->drain();
    for (auto [key, command] : keys) {
        SCOPED_TRACE(command);
        h->pressKey(kMain, key);
        std::vector<Event> events = h->drain();
        // Exactly one event: Shift+F5 must raise 22 and not the 20 of plain F5 as well.
        EXPECT_EQ(events.size(), 1u);
        EXPECT_EQ(count(events, EventKind::Menu, kMain, command), 1);
    }
}

}  // namespace
}  // namespace vk::toolkit::test
