// The later calls of the Qt toolkit where only Qt shows them: keys with other
// modifiers, menu items that are greyed or described as a screen reader finds
// them, the file dialog's filters and name, posted events behind the user's.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <thread>

#include "tests/gui/QtFixture.h"

namespace vk::toolkit::test {
namespace {

// Sends key and mouse input to the toolkit's windows, opens a menu and a file dialog, and compares
// what Qt shows with the events the program gets. The class adds nothing to its base, so each test
// builds its own window; a fatal failure in a helper leaves only the helper, which is why those
// calls are wrapped to end the test as well. Moving the focus can raise events too, so the queue
// is drained before the step that is to be counted.
class QtToolkitCalls : public QtToolkitTest {};

TEST_F(QtToolkitCalls, TheLaterKeysFireWithExactlyTheirModifiers) {
    ASSERT_NO_FATAL_FAILURE(buildMainWindow());
    toolkit.addShortcut(kMain, ShortcutKey::F6, 41);
    toolkit.addShortcut(kMain, ShortcutKey::ShiftF5, 42);
    toolkit.addShortcut(kMain, ShortcutKey::CtrlShiftS, 43);
    toolkit.addShortcut(kMain, ShortcutKey::F8, 44);
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier,
                                ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int command;  // 0: nothing
    };
    // Each key stands with its exact modifiers and with one too many or too few. Ctrl+Shift+S
    // gives 43, the same with Alt nothing. Plain F5 is missing because the main window has its own
    // command on it.
    const Key keys[] = {{Qt::Key_F6, none, 41},        {Qt::Key_F6, shift, 0},
                        {Qt::Key_F6, ctrl, 0},         {Qt::Key_F5, shift, 42},
                        {Qt::Key_F5, shift | ctrl, 0}, {Qt::Key_F5, shift | alt, 0},
                        {Qt::Key_S, ctrl | shift, 43}, {Qt::Key_S, ctrl | shift | alt, 0},
                        {Qt::Key_F8, none, 44},        {Qt::Key_F8, alt, 0}};
    // The shortcut belongs to the window, so it has to work from either control, though both also
    // handle keys themselves.
    for (int control : {kField, kCombo}) {
        for (const Key& k : keys) {
            SCOPED_TRACE(testing::Message() << control << " " << k.key << " " << k.mods);
            widget(control)->setFocus();
            drain();
            QTest::keyClick(widget(control), k.key, k.mods);
            EXPECT_EQ(commands(drain()),
                      k.command ? std::vector<int>{k.command} : std::vector<int>{});
        }
    }
    // Not while another window is active.
    ASSERT_NO_FATAL_FAILURE(openActiveInformationWindow());
    // Neither the main window's field nor a control of the active window may set off a shortcut of
    // the inactive main window.
    QTest::keyClick(widget(kField), Qt::Key_F6);
    QTest::keyClick(widget(31), Qt::Key_F8);
    EXPECT_TRUE(drain().empty());
}

TEST_F(QtToolkitCalls, AGreyedItemIsReachedByTheKeyboardAndTellsWhy) {
    ASSERT_NO_FATAL_FAILURE(buildMainWindow());
    // The menu bar already has an item 19. The popup gets a second one, so each setter below has
    // to reach both.
    ASSERT_TRUE(toolkit.createPopupMenu(kContextMenu, {{19, "&Aktuelle Eingabe vorlesen"}}));
    toolkit.setMenuItemText(19, "&Eingabe vorlesen");
    toolkit.setMenuItemEnabled(19, false);
    toolkit.setMenuItemDescription(19, "Das Eingabefeld ist leer.");
    QMenu* lesen = top()->findChild<QMenuBar*>()->actions()[0]->menu();
    ASSERT_NE(lesen, nullptr);
    QAction* item = lesen->actions()[1];
    std::vector<QAction*> items{item};
    // Popups are top-level widgets, and so is the menu bar's own menu, which is left out as it is
    // counted already. Searching by the new text also proves that the popup's item was renamed.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* popup = qobject_cast<QMenu*>(w); popup && popup != lesen)
            for (QAction* a : popup->actions())
                if (a->text() == u"&Eingabe vorlesen"_qs) items.push_back(a);
    ASSERT_EQ(items.size(), 2u);  // the menu bar's and the popup's
    for (QAction* a : items) {
        EXPECT_EQ(a->text(), u"&Eingabe vorlesen"_qs);
        EXPECT_FALSE(a->isEnabled());
        EXPECT_EQ(a->toolTip(), u"Das Eingabefeld ist leer."_qs);
        QAccessibleInterface* said = QAccessible::queryAccessibleInterface(a);
        ASSERT_NE(said, nullptr);
        EXPECT_EQ(said->role(), QAccessible::MenuItem);
        // The ampersand only marks the access key and must not be read out.
        EXPECT_EQ(said->text(QAccessible::Name), u"Eingabe vorlesen"_qs);
        EXPECT_EQ(said->text(QAccessible::Description), u"Das Eingabefeld ist leer."_qs);
        EXPECT_TRUE(said->state().disabled);
    }
    // The keyboard stops on it in the open menu; Return there does nothing.
    EXPECT_TRUE(lesen->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, lesen));
    lesen->popup(top()->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lesen));
    QTest::keyClick(lesen, Qt::Key_Down);
    // The first Down reaches entry 0, the second the greyed entry 1. A menu that skips disabled
    // items would have gone past it.
    QTest::keyClick(lesen, Qt::Key_Down);
    EXPECT_EQ(lesen->activeAction(), item);
    QTest::keyClick(lesen, Qt::Key_Return);
    lesen->close();
    EXPECT_TRUE(drain().empty());
    // Its key neither.
    widget(kCombo)->setFocus();
    drain();  // the list tells of its focus
    QTest::keyClick(widget(kCombo), Qt::Key_F5);
    EXPECT_TRUE(drain().empty());
    // The same key now gives the command, so the silence before came from the greying and not from
    // a missing shortcut.
    toolkit.setMenuItemEnabled(19, true);
    QTest::keyClick(widget(kCombo), Qt::Key_F5);
    EXPECT_EQ(commands(drain()), std::vector<int>{kF5Command});
}

TEST_F(QtToolkitCalls, TheFileDialogOffersMoreFiltersAndStartsWithTheName) {
    ASSERT_NO_FATAL_FAILURE(buildMainWindow());
    QStringList filters;
    QString selected, name;
    QTimer poll;
    // saveFileDialog blocks until the dialog closes, so a timer inside its event loop does the
    // looking. A tick before the dialog is up does nothing; the first one that finds it reads the
    // values and rejects it, which lets the call return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        filters = dialog->nameFilters();
        selected = dialog->selectedNameFilter();
        // The object name of the line edit in Qt's own file dialog. If it is not found, `name`
        // stays empty and the last check fails.
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = edit->text();
        dialog->reject();
    });
    poll.start(10);
    FileDialogSetup setup{"Speichern",
                          {},
                          "Textdatei (*.txt)",
                          "*.txt",
                          {{"Klang (*.ogg *.opus)", "*.ogg *.opus"}, {"Alle Dateien", "*"}},
                          "Brief an M\xFCller.txt"};
    // A cancelled dialog gives an empty path. Qt takes the patterns from the brackets, so "Alle
    // Dateien" gets " (*)" added, while names that already show theirs stay as they are.
    EXPECT_EQ(toolkit.saveFileDialog(kMain, setup), std::filesystem::path());
    EXPECT_EQ(filters, (QStringList{u"Textdatei (*.txt)"_qs, u"Klang (*.ogg *.opus)"_qs,
                                    u"Alle Dateien (*)"_qs}));
    EXPECT_EQ(selected, u"Textdatei (*.txt)"_qs);
    EXPECT_EQ(name, u"Brief an M\u00fcller.txt"_qs);
}

TEST_F(QtToolkitCalls, PostedEventsComeBehindWhatWasQueued) {
    ASSERT_NO_FATAL_FAILURE(buildMainWindow());
    // A disabled button would swallow the click, and there would be no user event to stand in
    // front.
    toolkit.setEnabled(kStop, true);
    QTest::mouseClick(widget(kStop), Qt::LeftButton);
    std::thread poster([this] { toolkit.postEvent({EventKind::Other, kMain, 5, {}, {1, 2, 3}}); });
    // Once the thread is joined both events are queued, so the order read below is the queue's and
    // not a matter of timing.
    poster.join();
    Event first = toolkit.waitEvent();
    Event second = toolkit.waitEvent();
    EXPECT_EQ(first.kind, EventKind::Control);
    EXPECT_EQ(first.id, kStop);
    // Posted as Other but received as Posted: the kind given by the sender is replaced, while its
    // values pass through.
    EXPECT_EQ(second.kind, EventKind::Posted);
    EXPECT_EQ(second.values, (std::array<std::int64_t, 3>{1, 2, 3}));
}

// The default button is drawn as one, alone in its window; the keypad's
// Enter presses it too, Return with Ctrl does not.
TEST_F(QtToolkitCalls, OneDefaultButtonPerWindowPressedByEitherEnter) {
    ASSERT_TRUE(toolkit.openWindow({kMain, "Stimme", {300, 200}, -1, WindowStyle::Dialog}));
    ASSERT_TRUE(toolkit.createControl(kMain, {51, ControlKind::PushButton, {5, 5, 80, 25}, "OK"}));
    ASSERT_TRUE(
        toolkit.createControl(kMain, {52, ControlKind::PushButton, {90, 5, 80, 25}, "Nein"}));
    ASSERT_TRUE(toolkit.createControl(kMain, {53, ControlKind::Slider, {5, 40, 200, 25}, ""}));
    toolkit.setDefaultButton(kMain, 51);
    // Naming a second default button takes the mark from the first.
    toolkit.setDefaultButton(kMain, 52);
    EXPECT_FALSE(widget<QPushButton>(51)->isDefault());
    EXPECT_TRUE(widget<QPushButton>(52)->isDefault());
    EXPECT_EQ(widget(53)->focusPolicy(), Qt::StrongFocus);
    toolkit.setFocus(53);
    // Qt names no focus widget while none of its windows is active, so the check below has to wait
    // for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(top()));
    EXPECT_EQ(QApplication::focusWidget(), widget(53));
    drain();
    // The slider has no use for Enter, so the key goes on to the window and its default button.
    // The keypad's Enter is a key code of its own, apart from Return.
    QTest::keyClick(widget(53), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(widget(53), Qt::Key_Return, Qt::ControlModifier);
    std::vector<Event> events = drain();
    // One event for two key presses: had Ctrl+Return pressed the button as well, there would be
    // two.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Control);
    EXPECT_EQ(events[0].id, 52);
}

}  // namespace
}  // namespace vk::toolkit::test
