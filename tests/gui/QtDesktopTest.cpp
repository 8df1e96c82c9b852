// What a Linux desktop user expects beyond the window itself: the desktop's
// keys, the context menu at the text cursor from the keyboard, and a status
// bar that a screen reader announces.
#include <QAccessible>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>

#include "tests/gui/QtFixture.h"

namespace vk::toolkit::test {
namespace {

constexpr int kQuitCommand = 12;

class QtDesktop : public QtToolkitTest {
  protected:
    void SetUp() override {
        QtToolkitTest::SetUp();
        buildMainWindow();
        toolkit.addControlShortcut(kMain, ShortcutKey::Escape, kStop);
        toolkit.addShortcut(kMain, ShortcutKey::CtrlQ, kQuitCommand);
        toolkit.setText(kField, "Hallo");
    }
    QWidget* field() { return widget(kField); }
    void toEnd() { QTest::keyClick(field(), Qt::Key_End, Qt::ControlModifier); }
};

TEST_F(QtDesktop, CtrlTabLeavesTheInputFieldWhereTabTypesATab) {
    field()->setFocus();
    toEnd();
    QTest::keyClick(field(), Qt::Key_Tab);
    EXPECT_EQ(toolkit.text(kField), "Hallo\t");
    EXPECT_EQ(QApplication::focusWidget(), field());

    QTest::keyClick(field(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget(kCombo));
    EXPECT_EQ(toolkit.text(kField), "Hallo\t");

    // Backwards skips the greyed stop button and wraps round to the speak button.
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget(kSpeak));
    toolkit.setEnabled(kStop, true);
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), widget(kStop));
    EXPECT_EQ(toolkit.text(kField), "Hallo\t");
    EXPECT_TRUE(commands(drain()).empty());
}

TEST_F(QtDesktop, EscapeStopsAndCtrlQQuitsFromEveryControlOnlyInTheActiveMainWindow) {
    toolkit.setEnabled(kStop, false);  // Escape stops also while the button is greyed
    for (int control : {kField, kCombo, kSpeak}) {
        SCOPED_TRACE(control);
        widget(control)->setFocus();
        drain();
        QTest::keyClick(widget(control), Qt::Key_Escape);
        auto events = drain();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, EventKind::Control);
        EXPECT_EQ(events[0].id, kStop);
        QTest::keyClick(widget(control), Qt::Key_Q, Qt::ControlModifier);
        EXPECT_EQ(commands(drain()), std::vector<int>{kQuitCommand});
        // With other modifiers they are keys of the control.
        QTest::keyClick(widget(control), Qt::Key_Escape, Qt::ShiftModifier);
        QTest::keyClick(widget(control), Qt::Key_Q, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(drain().empty());
    }
    EXPECT_EQ(toolkit.text(kField), "Hallo");

    ASSERT_NO_FATAL_FAILURE(openActiveInformationWindow());
    QTest::keyClick(widget(31), Qt::Key_Escape);
    QTest::keyClick(widget(31), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(drain().empty());
    EXPECT_NE(toolkit.windowWidget(kInfo), nullptr);  // Escape does not close it either
}

TEST_F(QtDesktop, MenuItemsShowNoKeysWhichStillFireOnce) {
    QMenu* lesen = top()->findChild<QMenuBar*>()->actions()[0]->menu();
    for (QAction* item : lesen->actions()) EXPECT_TRUE(item->shortcut().isEmpty());
    EXPECT_EQ(lesen->actions()[3]->text(), "&Beenden");
    QTest::keyClick(field(), Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(field(), Qt::Key_F5);
    EXPECT_EQ(commands(drain()), (std::vector<int>{kQuitCommand, kF5Command}));
}

// F10 opens the first menu, as on GNOME and KDE; Shift+F10 stays the context
// menu's, and a window without a menu bar takes F10 as any other key.
TEST_F(QtDesktop, F10OpensTheFirstMenuOfTheMenuBar) {
    auto* bar = top()->findChild<QMenuBar*>();
    QMenu* lesen = bar->actions()[0]->menu();
    field()->setFocus();
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(QApplication::activePopupWidget(), lesen);
        if (QApplication::activePopupWidget()) QApplication::activePopupWidget()->close();
    });
    QTest::keyClick(field(), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(bar->activeAction() == nullptr || !lesen->isVisible(), true);
    EXPECT_EQ(toolkit.text(kField), "Hallo");
    EXPECT_TRUE(drain().empty());
}

TEST_F(QtDesktop, KeyboardContextMenuComesAtTheTextCursorOnce) {
    std::vector<std::pair<bool, QPoint>> requests;  // from the keyboard, where
    toolkit.setContextMenuHandler(kField, [&](Point at, bool fromKeyboard) {
        requests.emplace_back(fromKeyboard, QPoint(at.x, at.y));
    });
    toolkit.setText(kField, "eins\r\nzwei drei");
    field()->setFocus();
    toEnd();
    QCursor::setPos(top()->mapToGlobal(QPoint(2, 2)));  // the mouse is elsewhere
    const QRect cursor = field()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    ASSERT_TRUE(cursor.isValid());
    ASSERT_GT(cursor.top(), 5);  // on the second line, not at the field's corner
    const QPoint expected = field()->mapToGlobal(cursor.bottomLeft());

    QTest::keyClick(field(), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(field(), Qt::Key_Menu);
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& [fromKeyboard, at] : requests) {
        EXPECT_TRUE(fromKeyboard);
        EXPECT_EQ(at, expected);
    }
    EXPECT_EQ(toolkit.text(kField), "eins\r\nzwei drei");  // no key reached the text

    // xcb makes a keyboard context-menu event of the Menu key besides the key
    // itself: one request, at the text cursor, whichever comes first.
    QTest::qWait(350);
    requests.clear();
    QTest::keyClick(field(), Qt::Key_Menu);
    QContextMenuEvent platformMade(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                   field()->mapToGlobal(QPoint(1, 1)));
    QApplication::sendEvent(field(), &platformMade);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].second, expected);
    QTest::qWait(350);
    QApplication::sendEvent(field(), &platformMade);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1], std::make_pair(true, expected));

    // On another control those keys ask nothing of the field.
    requests.clear();
    widget(kSpeak)->setFocus();
    QTest::keyClick(widget(kSpeak), Qt::Key_F10, Qt::ShiftModifier);
    QTest::keyClick(widget(kSpeak), Qt::Key_Menu);
    EXPECT_TRUE(requests.empty());
}

// That each message is raised as shown anew (what Orca speaks) needs a real
// accessibility bridge: tests/e2e/accessibility.sh listens to it over AT-SPI.
TEST_F(QtDesktop, StatusMessagesAreNotificationsAndTheIconSaysTheirKind) {
    toolkit.addImage(kWarnIcon, picture(16, 16, 200, 0, 0));
    toolkit.addImage(kReportIcon, picture(16, 16, 0, 200, 0));
    toolkit.setImageAccessibleName(kWarnIcon, "Warnung");
    toolkit.setImageAccessibleName(kReportIcon, "Meldung");
    auto fields = toolkit.statusBarWidget(kStatus)->findChildren<QLabel*>();
    ASSERT_EQ(fields.size(), 2);
    QLabel* icon = fields[0]->x() < fields[1]->x() ? fields[0] : fields[1];
    QLabel* message = icon == fields[0] ? fields[1] : fields[0];
    auto role = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->role(); };
    auto name = [](QWidget* w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    EXPECT_EQ(role(message), QAccessible::Notification);
    EXPECT_EQ(name(message), "Willkommen in Vokarion 1.6");

    const struct {
        int icon;
        const char* text;
        const char* kind;
    } posts[] = {
        {kWarnIcon, "Im Eingabefeld befinden sich keine Inhalte", "Warnung"},
        {kReportIcon,
         "[09:05:03] Datei ge\xF6"
         "ffnet",
         "Meldung"},
    };
    for (const auto& post : posts) {
        SCOPED_TRACE(post.text);
        toolkit.setStatusIcon(kStatus, 0, post.icon);
        toolkit.setStatusText(kStatus, 1, post.text);
        EXPECT_EQ(role(icon), QAccessible::Graphic);
        EXPECT_EQ(name(icon), post.kind);
        EXPECT_EQ(name(message), QString::fromLatin1(post.text));
        EXPECT_EQ(QAccessible::queryAccessibleInterface(message)->text(QAccessible::Description),
                  post.kind);
    }

    toolkit.setStatusIcon(kStatus, 0, 0);
    EXPECT_EQ(name(icon), "");
}

TEST_F(QtDesktop, ADoubleSizePictureMustBeTwiceTheFirst) {
    EXPECT_FALSE(toolkit.addDoubleSizeImage(99, picture(380, 100, 0, 0, 0)));  // no first one
    EXPECT_FALSE(toolkit.addDoubleSizeImage(kSpeakPicture, picture(381, 100, 0, 0, 0)));
    EXPECT_FALSE(toolkit.addDoubleSizeImage(kSpeakPicture, picture(190, 50, 0, 0, 0)));
    EXPECT_TRUE(toolkit.addDoubleSizeImage(kSpeakPicture, picture(380, 100, 0, 200, 0)));
    toolkit.setImage(kSpeak, kSpeakPicture);
    // Either way the button and its picture keep their size.
    EXPECT_EQ(toolkit.geometry(kSpeak), (Rect{5, 360, 193, 53}));
}

// Run again with QT_SCALE_FACTOR=2 (the test gui_scale_2); skipped at scale 1.
TEST_F(QtDesktop, AtScaleTwoAButtonDrawsItsDoubleSizePicturePixelForPixel) {
    if (top()->devicePixelRatioF() < 2.0) GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    // Stripes one pixel wide: kept only when drawn as they are, not scaled up.
    image::RgbImage stripes{380, 100, {}};
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 380; ++x) {
            const std::uint8_t v = x % 2 ? 255 : 0;
            stripes.rgb.insert(stripes.rgb.end(), {v, v, v});
        }
    ASSERT_TRUE(toolkit.addDoubleSizeImage(kSpeakPicture, stripes));
    toolkit.setImage(kSpeak, kSpeakPicture);
    const QImage shot = widget(kSpeak)->grab().toImage();
    ASSERT_EQ(shot.devicePixelRatio(), 2.0);
    int alternations = 0;
    const int y = shot.height() / 2;
    for (int x = shot.width() / 4; x < shot.width() * 3 / 4; ++x)
        alternations += qGray(shot.pixel(x, y)) != qGray(shot.pixel(x + 1, y));
    EXPECT_GT(alternations, shot.width() / 2 - 4);
}

TEST_F(QtDesktop, TheAppIdIsTheDesktopEntrysName) {
    // io.github.vokarion.vokarion.desktop: how the desktop finds the window's
    // icon and name.
    EXPECT_EQ(QGuiApplication::desktopFileName(), "io.github.vokarion.vokarion");
}

TEST_F(QtDesktop, TypedTextTheCodePageLacksArrivesBestFit) {
    toolkit.setText(kField, "");
    field()->setFocus();
    for (QChar c : QString::fromUtf8("Erdős → Łódź ≈ 5")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field(), &press);
    }
    QKeyEvent emoji(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                    QString::fromUtf8(" \U0001F600"));
    QApplication::sendEvent(field(), &emoji);
    EXPECT_EQ(toolkit.text(kField),
              "Erdos -> L\xF3"
              "dz ~ 5 ?");
}

}  // namespace
}  // namespace vk::toolkit::test
