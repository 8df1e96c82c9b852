// Shortcuts, Tab order and context-menu requests of the main window.
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>

#include "platform/toolkit/QtTextArea.h"
#include "tests/gui/QtFixture.h"

namespace vk::toolkit::test {
namespace {

// Drives the main window with synthetic keys and context-menu requests and checks what comes out
// as toolkit events, focus changes and text. The tests share one pattern: set the focus or open a
// window, drain the queued events so that earlier ones do not count, send the input, then drain
// again and compare. Commands come from that second drain, while an event filter on the widget
// shows whether the key got past the shortcut handling. The context-menu tests send their requests
// directly to a widget and record what the installed handler hears, with a timer closing popups
// that would otherwise block the test.
class QtShortcuts : public QtToolkitTest {
  protected:
    void SetUp() override {
        QtToolkitTest::SetUp();
        buildMainWindow();
        toolkit.setEnabled(kStop, true);  // so that it can have the focus too
        toolkit.setText(kField, "Hallo");
    }
};

// Counts the key presses that reach a widget's own handling (QTest also
// presses the modifier keys; those do not count).
struct KeySpy : QObject {
    int presses = 0;
    // A filter runs before the widget's own handling, and returning false lets the event go on, so
    // counting changes nothing in the behaviour under test.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(e)->key();
            // The condition adds 0 or 1: Shift+Return arrives as a press of Shift and a press of
            // Return and counts as one.
            presses += key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Alt;
        }
        return false;
    }
};

// A key taken as a shortcut is not delivered to the focused widget as a key press, so the command
// must come with no press at the control. Comparing the whole command list also fails if one key
// fires twice.
TEST_F(QtShortcuts, FireFromEveryControlAndInsertNothing) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    // The keypad's Enter has a key code of its own and carries KeypadModifier, so it needs its own
    // entry although it gives the same command as Return.
    const Key keys[] = {{Qt::Key_Return, Qt::NoModifier, kEnterCommand},
                        {Qt::Key_Enter, Qt::KeypadModifier, kEnterCommand},
                        {Qt::Key_F5, Qt::NoModifier, kF5Command}};
    for (int control : {kField, kCombo, kSpeak, kStop}) {
        for (const Key& key : keys) {
            SCOPED_TRACE(testing::Message() << "control " << control << " key " << key.key);
            widget(control)->setFocus();
            // Discards what the focus change may have queued, so that the next drain holds only
            // what the key caused.
            drain();
            // Made anew for each key: its count starts at 0, and its destruction removes the
            // filter, so filters do not pile up on the control.
            KeySpy spy;
            widget(control)->installEventFilter(&spy);
            QTest::keyClick(widget(control), key.key, key.modifiers);
            auto events = drain();
            EXPECT_EQ(commands(events), std::vector<int>{key.command});
            EXPECT_EQ(count(events, EventKind::Control), 0);  // no button click
            EXPECT_EQ(spy.presses, 0);                        // the control never saw it
            EXPECT_EQ(toolkit.text(kField), "Hallo");
            EXPECT_EQ(QApplication::focusWidget(), widget(control));
        }
    }
}

// The counterpart of the plain keys: an added Shift, Ctrl or Alt must stop the shortcut from
// matching, so each combination gives no command and exactly one press at the field.
TEST_F(QtShortcuts, ModifiedKeysReachTheFocusedControl) {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{Qt::Key_Return, Qt::ShiftModifier},
                        {Qt::Key_Return, Qt::ControlModifier},
                        {Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier},
                        {Qt::Key_Return, Qt::AltModifier},
                        {Qt::Key_F5, Qt::ShiftModifier},
                        {Qt::Key_F5, Qt::ControlModifier}};
    auto* field = widget<qt::TextArea>(kField);
    for (const Key& key : keys) {
        SCOPED_TRACE(testing::Message() << key.key << " " << key.modifiers);
        field->setFocus();
        KeySpy spy;
        field->installEventFilter(&spy);
        QTest::keyClick(field, key.key, key.modifiers);
        EXPECT_TRUE(commands(drain()).empty());
        EXPECT_EQ(spy.presses, 1);
    }
    // Shift+Enter is the edit's own line break.
    toolkit.setText(kField, "ab");
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    // Moves the cursor from 2 to 1, between the letters, so the break splits "ab". The toolkit
    // reports it as CR LF, hence "a\r\nb".
    QTest::keyClick(field, Qt::Key_Left);
    QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(toolkit.text(kField), "a\r\nb");
}

TEST_F(QtShortcuts, OnlyWhileTheMainWindowIsActive) {
    // A fatal failure inside a helper only returns from that helper; this wrapper ends the test
    // too, before keys go to a window that is not there.
    ASSERT_NO_FATAL_FAILURE(openActiveInformationWindow());
    QTest::keyClick(widget(31), Qt::Key_Return);
    QTest::keyClick(widget(31), Qt::Key_F5);
    // Even sent straight to the main window's field while the other one is active.
    QTest::keyClick(widget(kField), Qt::Key_F5);
    auto events = drain();
    EXPECT_TRUE(commands(events).empty());
    EXPECT_EQ(count(events, EventKind::Control, 31), 0);  // Enter does not press OK either

    toolkit.closeWindow(kInfo);
    // The second half needs the main window active again; otherwise the missing commands could be
    // put down to the window just closed rather than to the message box.
    top()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top()));
    drain();

    // A message box owned by the main window: the keys are its own.
    std::vector<int> during;
    // Queued before the box opens, because messageBox returns only once the box is closed: the
    // timer fires in the box's own event loop and sends the keys from there.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(box));
        QTest::keyClick(widget(kField), Qt::Key_F5);
        // Drained before Return is sent, so that F5 is judged alone; whatever Return causes is
        // left for the drain after the box has closed.
        during = commands(drain());
        QTest::keyClick(box, Qt::Key_Return);  // its OK button closes it
    });
    toolkit.messageBox(kMain, "Vokarion", "Text", MessageIcon::Information);
    EXPECT_TRUE(during.empty());
    EXPECT_TRUE(commands(drain()).empty());
    EXPECT_EQ(toolkit.text(kField), "Hallo");
}

TEST_F(QtShortcuts, OpenListKeepsItsEnter) {
    auto* combo = widget<QComboBox>(kCombo);
    combo->setFocus();
    combo->showPopup();
    QWidget* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    // Empties the queue after the list has opened, so that the control events counted below come
    // from choosing an entry.
    drain();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    auto events = drain();
    EXPECT_TRUE(commands(events).empty());
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(toolkit.comboSelected(kCombo), 1);
    // At least one, since moving through the list and choosing from it may each be reported.
    EXPECT_GE(count(events, EventKind::Control, kCombo), 1);
}

TEST_F(QtShortcuts, MenuBarInKeyboardModeKeepsItsEnter) {
    auto* bar = top()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    widget(kField)->setFocus();
    // Alt+L opens "&Lesen"; Escape leaves its title highlighted, the bar taking the keys.
    QTest::keyClick(widget(kField), Qt::Key_L, Qt::AltModifier);
    // The menu may open or close only after further events, so both waits keep processing them
    // until the popup state is as expected.
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    // Fatal, because the Return below proves something only if the menu bar really holds the
    // keyboard.
    ASSERT_EQ(QApplication::focusWidget(), bar);
    QTest::keyClick(bar, Qt::Key_Return);  // opens the menu again
    EXPECT_NE(QApplication::activePopupWidget(), nullptr);
    EXPECT_TRUE(commands(drain()).empty());
    // The menu opened again must not outlive the test. The check covers the case where the
    // expectation above failed and there is no popup.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

TEST_F(QtShortcuts, TabTypesATabAndShiftTabMovesBack) {
    auto* field = widget<qt::TextArea>(kField);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(toolkit.text(kField), "Hallo\t");
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Shift+Tab as a keyboard may deliver it, with the tab as its text.
    QTest::sendKeyEvent(QTest::Click, field, Qt::Key_Backtab, QStringLiteral("\t"),
                        Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget(kStop));  // wraps backwards
    EXPECT_EQ(toolkit.text(kField), "Hallo\t");
}

TEST_F(QtShortcuts, TabOrderIsCreationOrderAndWraps) {
    // Sends the key to whichever widget has the focus and returns the one that has it afterwards,
    // so each call continues from where the last one ended.
    auto tab = [](bool back) {
        QWidget* from = QApplication::focusWidget();
        if (back)
            QTest::keyClick(from, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(from, Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    // Starts at the combo box because a forward Tab in the input field types a tab instead of
    // moving on. The forward steps therefore end at the field, and the backward ones lead out of
    // it and round to it again.
    widget(kCombo)->setFocus();
    EXPECT_EQ(tab(false), widget(kSpeak));
    EXPECT_EQ(tab(false), widget(kStop));
    EXPECT_EQ(tab(false), widget(kField));
    EXPECT_EQ(tab(true), widget(kStop));
    EXPECT_EQ(tab(true), widget(kSpeak));
    EXPECT_EQ(tab(true), widget(kCombo));
    EXPECT_EQ(tab(true), widget(kField));

    // A disabled button is left out.
    toolkit.setEnabled(kStop, false);
    // kStop was last in the order, so one Tab from kSpeak now both skips it and wraps to the
    // field.
    widget(kSpeak)->setFocus();
    EXPECT_EQ(tab(false), widget(kField));
}

// Context-menu requests: only the input field passes them to its handler,
// and no control opens a menu of Qt's own.
class QtContextMenu : public QtToolkitTest {
  protected:
    void SetUp() override {
        QtToolkitTest::SetUp();
        buildMainWindow();
        toolkit.setContextMenuHandler(
            kField, [this](Point, bool fromKeyboard) { calls.push_back(fromKeyboard); });
        // A standard menu would block in its own loop: note and close it.
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            // Timers also fire inside a menu's own event loop, so this reaches a menu that is
            // holding up the test and lets the blocked call return.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        watchdog.start(50);
    }

    // Sends a request placed at the target's centre, in local and global coordinates. sendEvent
    // returns after the event has been handled; the processEvents call then gives queued work a
    // chance to run before the caller checks.
    void request(QWidget* target, QContextMenuEvent::Reason reason) {
        QPoint at = target->rect().center();
        QContextMenuEvent event(reason, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        QCoreApplication::processEvents();
    }

    std::vector<bool> calls;  // from the keyboard
    QTimer watchdog;
    // Stays true once set, so a popup that has already been closed still shows up in the checks at
    // the end.
    bool popupSeen = false;
};

TEST_F(QtContextMenu, FromTheInputFieldByMouseAndKeyboard) {
    auto* field = widget<qt::TextArea>(kField);
    // In a scroll area the mouse acts on the viewport, while keys go to the widget with the focus,
    // so the two requests have different targets.
    request(field->viewport(), QContextMenuEvent::Mouse);
    request(field, QContextMenuEvent::Keyboard);
    EXPECT_EQ(calls, (std::vector<bool>{false, true}));
    EXPECT_FALSE(popupSeen);
}

TEST_F(QtContextMenu, ARequestFromNeitherMouseNorKeysIsAtTheMousePointer) {
    std::vector<Point> places;
    toolkit.setContextMenuHandler(kField, [&](Point at, bool fromKeyboard) {
        EXPECT_FALSE(fromKeyboard);
        places.push_back(at);
    });
    auto* viewport = widget<qt::TextArea>(kField)->viewport();
    QCursor::setPos(viewport->mapToGlobal(QPoint(3, 4)));
    // Read back instead of assuming the requested place, as the platform decides where the pointer
    // ends up.
    const QPoint pointer = QCursor::pos();
    // The request itself carries the viewport's centre. If the pointer were there too, the test
    // could not tell which of the two places the handler was given.
    ASSERT_NE(pointer, viewport->mapToGlobal(viewport->rect().center()));
    request(viewport, QContextMenuEvent::Other);
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].x, pointer.x());
    EXPECT_EQ(places[0].y, pointer.y());
}

// Qt offers a request that a widget ignores to its parent. The field's scroll bars are the telling
// case: their requests must not reach the field's handler by that way.
TEST_F(QtContextMenu, NothingFromAnyOtherWidget) {
    auto* field = widget<qt::TextArea>(kField);
    std::vector<QWidget*> others = {widget(kCombo),
                                    widget(kSpeak),
                                    widget(kStop),
                                    toolkit.statusBarWidget(kStatus),
                                    top(),
                                    top()->findChild<QMenuBar*>(),
                                    field->verticalScrollBar(),
                                    field->horizontalScrollBar()};
    for (QWidget* label : toolkit.statusBarWidget(kStatus)->findChildren<QLabel*>())
        others.push_back(label);
    for (QWidget* other : others) {
        // The searches by type can yield null, which must end the test before the class name is
        // read or an event sent.
        ASSERT_NE(other, nullptr);
        SCOPED_TRACE(other->metaObject()->className());
        request(other, QContextMenuEvent::Mouse);
        request(other, QContextMenuEvent::Keyboard);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(popupSeen);
}

TEST_F(QtContextMenu, HandlerShowsThePopupMenuAndItsChoiceArrivesLater) {
    // The entry with number 0 and no text is expected to become a separator, noted as "-" below,
    // so it keeps its place in the order.
    ASSERT_TRUE(toolkit.createPopupMenu(kContextMenu, {{21, "&Eingabefeld leeren"},
                                                       {22, "&Aktuelle Eingabe vorlesen"},
                                                       {0, ""},
                                                       {27, "Alles &markieren"}}));
    std::vector<QString> shown;
    toolkit.setContextMenuHandler(kField, [&](Point at, bool fromKeyboard) {
        if (!fromKeyboard) {
            // Set up before showPopupMenu, which holds the handler until the menu closes; the
            // inspection and the choice run inside the menu's loop.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                for (QAction* action : menu->actions()) {
                    EXPECT_FALSE(action->isCheckable());
                    EXPECT_TRUE(action->shortcut().isEmpty());
                    shown.push_back(action->isSeparator() ? "-" : action->text());
                }
                // Index 1 is the entry numbered 22, the command expected at the end. Triggering an
                // action from code does not close its menu, hence the close that follows.
                menu->actions()[1]->trigger();
                menu->close();
            });
            toolkit.showPopupMenu(kContextMenu, kMain, {at.x - 1, at.y - 1});
        }
    });
    request(widget<qt::TextArea>(kField)->viewport(), QContextMenuEvent::Mouse);
    popupSeen = false;  // the program's own menu
    EXPECT_EQ(shown, (std::vector<QString>{"&Eingabefeld leeren", "&Aktuelle Eingabe vorlesen", "-",
                                           "Alles &markieren"}));
    auto events = drain();
    // Fatal, so that events[0] exists when it is read. The choice arrives as an ordinary command
    // event for kMain, the window given to showPopupMenu.
    ASSERT_EQ(commands(events), std::vector<int>{22});
    EXPECT_EQ(events[0].window, kMain);
    EXPECT_TRUE(calls.empty());  // the handler it replaced hears no more
}

}  // namespace
}  // namespace vk::toolkit::test
