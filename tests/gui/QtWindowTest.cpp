// The main window's geometry, status bar, close requests, size events, menus,
// and the information window's controls.
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

#include "platform/toolkit/QtTextArea.h"
#include "status/Status.h"
#include "tests/gui/QtFixture.h"
#include "tests/support/Fixtures.h"

namespace vk::toolkit::test {
namespace {

// Checks the Qt widgets that stand behind the toolkit's main window and its information dialog.
// Each fixture test starts from a freshly built main window, acts on it through toolkit calls or
// synthetic Qt events, then reads the result from the widgets themselves or from the event list
// that drain() hands over. Controls, windows and status fields are addressed by number, so a test
// compares what the toolkit reports with what Qt really holds. The lifetime test at the end works
// without the fixture and builds its own toolkit in each round.
class QtMainWindow : public QtToolkitTest {
  protected:
    void SetUp() override {
        // This override hides the base SetUp, so without the explicit call the base fixture's
        // preparation would not run.
        QtToolkitTest::SetUp();
        buildMainWindow();
    }
    void resizeTo(int width, int height) {
        top()->resize(width, height);
        // Delivers resize and layout events still waiting in Qt's queue, so that a test reads
        // settled geometry.
        QCoreApplication::processEvents();
    }
    QList<QLabel*> statusFields() {
        // Direct children only, so a label nested deeper cannot shift the indices. Index 0 is the
        // icon field, index 1 the message field.
        return toolkit.statusBarWidget(kStatus)->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    }
};

TEST_F(QtMainWindow, MenuBarTakesItsHeightOutOfTheClientArea) {
    int menuBar = toolkit.menuBarHeight();
    EXPECT_GT(menuBar, 0);
    EXPECT_EQ(top()->size(), QSize(425, 460));
    // The window's 460 pixels include the menu bar: with a bar of 22 the client area is 438 high.
    EXPECT_EQ(toolkit.clientSize(kMain), (Size{425, 460 - menuBar}));
    EXPECT_EQ(top()->findChild<QMenuBar*>()->height(), menuBar);
    // Controls sit where they were put, below the menu bar.
    EXPECT_EQ(toolkit.geometry(kField), (Rect{5, 10, 413, 315}));
    EXPECT_EQ(toolkit.geometry(kCombo), (Rect{5, 330, 413, 20}));
    // Control positions count from the client area, window positions from above the menu bar. With
    // a bar of 22, y = 10 becomes 32.
    QPoint fieldInWindow = widget(kField)->mapTo(top(), QPoint(0, 0));
    EXPECT_EQ(fieldInWindow, QPoint(5, 10 + menuBar));
    // Centred on the screen.
    QRect screen = top()->screen()->geometry();
    // One pixel of tolerance, because QRect::center() rounds to whole pixels.
    EXPECT_NEAR(top()->frameGeometry().center().x(), screen.center().x(), 1);
    EXPECT_NEAR(top()->frameGeometry().center().y(), screen.center().y(), 1);
    EXPECT_EQ(top()->windowTitle(), "Vokarion 1.6");
    EXPECT_TRUE(top()->testAttribute(Qt::WA_AlwaysShowToolTips));
    EXPECT_EQ(widget(kCombo)->toolTip(), "Liste der Vorlagen");
}

TEST_F(QtMainWindow, MinimumSizeCountsTheMenuBar) {
    int status = toolkit.geometry(kStatus).height;
    // The menu bar's height enters twice. With a status bar of 20 and a menu bar of 22 the minimum
    // height is 208 + 20 + 44 = 272.
    EXPECT_EQ(top()->minimumSize(), QSize(425, 208 + status + 2 * toolkit.menuBarHeight()));
    // QWIDGETSIZE_MAX is Qt's value for "no upper limit".
    EXPECT_EQ(top()->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    Qt::WindowFlags flags = top()->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
}

TEST_F(QtMainWindow, StatusBarFollowsTheBottomEdgeAndKeepsItsFieldWidths) {
    // Grows, shrinks and ends at the opening size again, so an error that adds up from one resize
    // to the next would show.
    const QSize sizes[] = {{425, 460}, {800, 600}, {1200, 900}, {430, 300}, {425, 460}};
    for (QSize size : sizes) {
        SCOPED_TRACE(::testing::Message() << size.width() << "x" << size.height());
        resizeTo(size.width(), size.height());
        Size client = toolkit.clientSize(kMain);
        Rect bar = toolkit.geometry(kStatus);
        EXPECT_GT(bar.height, 0);
        EXPECT_EQ(bar.x, 0);
        EXPECT_EQ(bar.width, client.width);
        // Client coordinates, without the menu bar: in a client area 578 high, a bar of 20 must
        // start at y = 558.
        EXPECT_EQ(bar.y + bar.height, client.height);
        auto fields = statusFields();
        // Stops the test here, since the lines below index both fields.
        ASSERT_EQ(fields.size(), 2u);
        EXPECT_EQ(fields[0]->width(), 20);
        // 20 + 405 = 425, the narrowest width in the list. In wider windows the fields do not
        // stretch.
        EXPECT_EQ(fields[1]->width(), 405);
        EXPECT_LE(fields[1]->geometry().right(), bar.width);
    }
    top()->showMaximized();
    QCoreApplication::processEvents();
    // Holds whether or not the platform really maximises, so no wait for a new size is needed.
    EXPECT_EQ(statusFields()[1]->width(), 405);
}

TEST_F(QtMainWindow, ResizeRaisesSizeEvents) {
    resizeTo(600, 500);
    auto events = drain();
    // A lower bound only: how many size events one resize raises is left open.
    EXPECT_GE(count(events, EventKind::Size), 1);
    for (const Event& e : events) EXPECT_EQ(e.window, kMain);
    EXPECT_EQ(toolkit.clientSize(kMain), (Size{600, 500 - toolkit.menuBarHeight()}));

    // Maximising and restoring, where the platform does it (an X server
    // without a window manager does not).
    for (bool maximise : {true, false}) {
        // Taken anew in each round, so restoring is compared with the maximised size and not with
        // the first one.
        QSize before = top()->size();
        maximise ? top()->showMaximized() : top()->showNormal();
        // Polls for up to 500 ms. If the size never changes, the round is passed over instead of
        // failing.
        if (QTest::qWaitFor([&] { return top()->size() != before; }, 500)) {
            EXPECT_GE(count(drain(), EventKind::Size), 1) << maximise;
        }
    }
}

TEST_F(QtMainWindow, CloseRequestIsAnEventAndTheWindowStays) {
    // close() returns false when the widget refuses the close event. The request only reaches the
    // queue; closeWindow() below is what really removes the window.
    EXPECT_FALSE(top()->close());
    auto events = drain();
    ASSERT_EQ(count(events, EventKind::Close), 1);
    EXPECT_EQ(events.back().window, kMain);
    EXPECT_TRUE(top()->isVisible());

    // QPointer turns null when its object is destroyed. No events are processed before the check,
    // so closeWindow() must delete the window at once; a deferred delete would fail here.
    QPointer<QWidget> window = top();
    toolkit.closeWindow(kMain);
    EXPECT_TRUE(window.isNull());
    // Looking up a control of the closed window must give null, and its text an empty string,
    // rather than reach a destroyed widget.
    EXPECT_EQ(toolkit.controlWidget(kField), nullptr);
    EXPECT_EQ(toolkit.text(kField), "");  // a closed window's controls are gone
}

TEST_F(QtMainWindow, MenuItemsRaiseTheirCommands) {
    auto* bar = top()->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    auto titles = bar->actions();
    ASSERT_EQ(titles.size(), 3);
    EXPECT_EQ(titles[0]->text(), "&Lesen");
    QMenu* lesen = titles[0]->menu();
    // The separator at index 2 counts as an action too, so it also goes through the loop below.
    ASSERT_EQ(lesen->actions().size(), 4);
    EXPECT_TRUE(lesen->actions()[2]->isSeparator());
    EXPECT_EQ(titles[1]->menu()->actions()[0]->text(),
              QString::fromUtf8("Als &Vorlage übernehmen"));
    for (QAction* item : lesen->actions()) {
        EXPECT_FALSE(item->isCheckable());
        EXPECT_TRUE(item->icon().isNull());
        // No item shows a shortcut key, F5's included.
        EXPECT_TRUE(item->shortcut().isEmpty());
    }
    EXPECT_EQ(lesen->actions()[1]->text(), "&Aktuelle Eingabe vorlesen");
    // trigger() acts as choosing the item would, without opening the menu. The two commands must
    // come out in the order triggered, 19 before 28.
    lesen->actions()[1]->trigger();
    titles[2]->menu()->actions()[1]->trigger();
    auto events = drain();
    EXPECT_EQ(commands(events), (std::vector<int>{19, 28}));
    EXPECT_EQ(events[0].window, kMain);
}

TEST_F(QtMainWindow, StatusTextIsOneLineAndReadAloudUpToABound) {
    QLabel* message = statusFields()[1];
    EXPECT_EQ(message->text(), "Willkommen in Vokarion 1.6");
    EXPECT_EQ(message->accessibleName(), "Willkommen in Vokarion 1.6");
    // The input is single-byte text, where \xFC is "ü". The visible text turns the line break and
    // the tab into one space each; the accessible name keeps both, with \r\n reduced to \n. The
    // escape ends at "h" only because that is no hex digit.
    toolkit.setStatusText(kStatus, 1, "[09:05:03] Sprachausgabe ausgef\xFChrt: eins\r\nzwei\tdrei");
    EXPECT_EQ(message->text(),
              QString::fromUtf8("[09:05:03] Sprachausgabe ausgeführt: eins zwei drei"));
    EXPECT_EQ(message->accessibleName(),
              QString::fromUtf8("[09:05:03] Sprachausgabe ausgeführt: eins\nzwei\tdrei"));

    // A huge message: a bounded prefix and "…", shown and read alike. The
    // status line cuts it; the field shows what it is given.
    vk::testing::ScopedClock clock{vk::testing::fixedTime(9, 5, 3)};
    const std::string book(3'000'000, 'x');
    status::ReportStatus(toolkit, "", book);
    // The bound of 400 includes the stamp: 11 characters of stamp, 389 of the book, then the
    // ellipsis as character 401.
    const QString prefix =
        QString::fromStdString(("[09:05:03] " + book).substr(0, 400)) + QChar(0x2026);
    EXPECT_EQ(message->text(), prefix);
    EXPECT_EQ(message->accessibleName(), prefix);
    EXPECT_EQ(message->width(), 405);
    // Up to the bound the text stays whole.
    const std::string fits(400, 'y');
    // Exactly 400 characters, and no stamp is put in front here, so neither a cut nor an ellipsis
    // may appear.
    status::WarnStatus(toolkit, fits);
    EXPECT_EQ(message->accessibleName(), QString::fromStdString(fits));

    // In two pieces the bound counts from the start of the first (the stamp).
    struct Pieces {
        std::string text, more;
    };
    // Around the bound, with the stamp's 11: 11 + 379 + 10 = 400 stays whole; 11 + 379 + 11 = 401
    // loses its last "b"; 11 + 390 = 401 is already cut inside the first piece, so the second
    // never shows.
    for (const Pieces& p : {Pieces{"", std::string(3'000'000, 'x')},
                            Pieces{std::string(379, 'a'), std::string(10, 'b')},
                            Pieces{std::string(379, 'a'), std::string(11, 'b')},
                            Pieces{std::string(390, 'a'), "b"}}) {
        status::ReportStatus(toolkit, p.text, p.more);
        const std::string whole = "[09:05:03] " + p.text + p.more;
        QString shown = QString::fromStdString(whole.substr(0, 400));
        // Strictly greater: a text of exactly 400 characters gets no ellipsis.
        if (whole.size() > 400) shown += QChar(0x2026);
        EXPECT_EQ(message->accessibleName(), shown) << p.text.size() << "+" << p.more.size();
    }
}

// An icon file of 16-pixel images: one 256-colour image and one 32-bit image.
std::vector<std::uint8_t> icoFile(QRgb paletteColour, QRgb trueColour) {
    std::vector<std::uint8_t> out;
    // Low byte first, as the icon format wants it; the cast drops the higher bits. u32 builds on
    // this, so 40 becomes the bytes 40, 0, 0, 0.
    auto u16 = [&](unsigned v) { out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)}); };
    auto u32 = [&](unsigned v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    auto bgra = [&](QRgb c) {
        out.insert(out.end(), {std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)),
                               std::uint8_t(qRed(c)), std::uint8_t(qAlpha(c))});
    };
    // The mask has one bit per pixel, but each row is padded to 32 bits: 4 bytes instead of 2.
    const unsigned mask = 16 * 4;  // 16 rows of 32 bits
    // Header, palette, one byte per pixel, mask: 40 + 1024 + 256 + 64 = 1384 bytes. Both sizes go
    // into the directory and must match what the second loop writes.
    const unsigned size8 = 40 + 256 * 4 + 16 * 16 + mask;
    const unsigned size32 = 40 + 16 * 16 * 4 + mask;
    u16(0), u16(1), u16(2);
    // The images follow the 6-byte header and two 16-byte directory entries: the first starts at
    // 38, the second at 38 + 1384 = 1422.
    unsigned offset = 6 + 2 * 16;
    for (auto [bits, size] : {std::pair{8u, size8}, std::pair{32u, size32}}) {
        out.insert(out.end(), {16, 16, 0, 0});
        u16(1), u16(bits), u32(size), u32(offset);
        offset += size;
    }
    for (unsigned bits : {8u, 32u}) {
        // The header gives a height of 32 for a 16-pixel image, because it counts the colour rows
        // and the mask rows together.
        u32(40), u32(16), u32(32), u16(1), u16(bits), u32(0), u32(0), u32(0), u32(0);
        u32(bits == 8 ? 256 : 0), u32(0);
        if (bits == 8) {
            bgra(paletteColour);
            for (int i = 1; i < 256; ++i) bgra(0);
            // Every pixel is index 0 and so takes paletteColour; the other 255 entries only fill
            // the table. With one colour throughout, the order of rows does not matter.
            out.insert(out.end(), 16 * 16, 0);
        } else {
            for (int i = 0; i < 16 * 16; ++i) bgra(trueColour);
        }
        out.insert(out.end(), mask, 0);  // all opaque
    }
    return out;
}

TEST_F(QtMainWindow, StatusIconShowsThe32BitImage) {
    // Red in the 256-colour image, green in the 32-bit one, so the pixel read back tells which
    // image was chosen.
    auto ico = icoFile(qRgb(255, 0, 0), qRgba(0, 255, 0, 255));
    ASSERT_TRUE(toolkit.addIconImage(kReportIcon, ico));
    // Three bytes are shorter than even the icon header and must be refused.
    EXPECT_FALSE(toolkit.addIconImage(kWarnIcon, std::vector<std::uint8_t>{1, 2, 3}));
    toolkit.setStatusIcon(kStatus, 0, kReportIcon);
    QLabel* icon = statusFields()[0];
    QImage shown = icon->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(16, 16));
    EXPECT_EQ(shown.pixel(8, 8), qRgba(0, 255, 0, 255));
    EXPECT_EQ(icon->width(), 20);
    // Icon number 0 clears the field.
    toolkit.setStatusIcon(kStatus, 0, 0);
    EXPECT_TRUE(icon->pixmap().isNull());

    toolkit.setWindowIcon(kMain, ico);
    EXPECT_FALSE(top()->windowIcon().isNull());
}

TEST_F(QtMainWindow, ImageButtonDrawsItsPictureCentredShiftedAndGreyed) {
    auto* speak = widget<QPushButton>(kSpeak);
    QImage up = speak->grab().toImage();
    const QRgb red = qRgb(255, 0, 0);
    // 193 x 53 around 190 x 50: the picture starts at (1, 1).
    EXPECT_EQ(up.pixel(1, 1), red);
    // The picture's last pixel: 1 + 190 - 1 = 190 across and 1 + 50 - 1 = 50 down.
    EXPECT_EQ(up.pixel(190, 50), red);
    // Changes only the button's look, without a click. The picture moves by one pixel each way, so
    // it now covers (2, 2) to (191, 51).
    speak->setDown(true);
    QImage down = speak->grab().toImage();
    EXPECT_NE(down.pixel(1, 1), red);
    EXPECT_EQ(down.pixel(2, 2), red);
    EXPECT_EQ(down.pixel(191, 51), red);
    speak->setDown(false);
    toolkit.setEnabled(kSpeak, false);
    EXPECT_FALSE(toolkit.isEnabled(kSpeak));
    QImage greyed = speak->grab().toImage();
    // A point near the picture's middle, so the difference comes from greying and not from a
    // shifted edge.
    EXPECT_NE(greyed.pixel(95, 25), red);
    EXPECT_TRUE(toolkit.isEnabled(kField));
}

TEST_F(QtMainWindow, AccessibleTextAndTooltip) {
    toolkit.setAccessibleText(kSpeak, "Text sprechen", "Spricht den Text im Eingabefeld");
    EXPECT_EQ(widget(kSpeak)->accessibleName(), "Text sprechen");
    EXPECT_EQ(widget(kSpeak)->accessibleDescription(), "Spricht den Text im Eingabefeld");
    // \x84 and \x93 are the German quotation marks in Windows-1252; the tooltip must show them as
    // Unicode.
    toolkit.setTooltip(kSpeak, "Sprachausgabe \x84starten\x93");
    EXPECT_EQ(widget(kSpeak)->toolTip(), QString::fromUtf8("Sprachausgabe „starten“"));
}

TEST_F(QtMainWindow, InputFieldLooksLikeAPlainEditWithoutWrap) {
    auto* field = widget<qt::TextArea>(kField);
    // No wrap: a long line stays one line and scrolls sideways.
    toolkit.setText(kField, std::string(2000, 'x') + " Ende");
    EXPECT_EQ(field->lineCount(), 1);
    EXPECT_GT(field->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(field->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(field->frameShadow(), QFrame::Sunken);
    QPalette p = field->palette();
    // The selection must look the same when the window is not the active one.
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight),
              p.color(QPalette::Active, QPalette::Highlight));
    auto* combo = widget<QComboBox>(kCombo);
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->height(), 20);
}

// The information window: a fixed dialog owned by the main window.
TEST_F(QtMainWindow, InformationWindowControls) {
    // A pointer resting over the link could send it an enter event and spoil the check for its
    // black resting colour.
    QCursor::setPos(0, 0);  // not over the new window
    ASSERT_TRUE(toolkit.openWindow({kInfo, "Information", {300, 160}, kMain, WindowStyle::Dialog}));
    QWidget* info = toolkit.windowWidget(kInfo);
    EXPECT_EQ(info->parentWidget(), top());
    EXPECT_EQ(info->minimumSize(), QSize(300, 160));
    EXPECT_EQ(info->maximumSize(), QSize(300, 160));
    EXPECT_FALSE(info->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(info->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Without a menu bar the client area is the whole window, unlike in the main window.
    EXPECT_EQ(toolkit.clientSize(kInfo), (Size{300, 160}));

    ASSERT_TRUE(toolkit.createControl(
        kInfo, {32, ControlKind::Label, {5, 5, 290, 60}, "Vokarion 1.6\rHinweis\rDanke"}));
    ASSERT_TRUE(
        toolkit.createControl(kInfo, {34, ControlKind::LinkLabel, {5, 68, 290, 15}, "Link"}));
    ASSERT_TRUE(
        toolkit.createControl(kInfo, {31, ControlKind::PushButton, {5, 129, 80, 25}, "OK"}));
    // Number 31 is taken, so a second control with it is refused; the first one still answers the
    // click further down.
    EXPECT_FALSE(toolkit.createControl(kInfo, {31, ControlKind::PushButton, {}, "again"}));
    // Empties the queue, so the event counts below cover only the clicks.
    drain();

    auto* label = widget<QLabel>(32);
    // A lone \r in the given text must become a line break.
    EXPECT_EQ(label->text(), "Vokarion 1.6\nHinweis\nDanke");
    EXPECT_TRUE(label->wordWrap());
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);

    auto* link = widget<QLabel>(34);
    EXPECT_TRUE(link->font().underline());
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    QEnterEvent enter(QPointF(3, 3), QPointF(3, 3), link->mapToGlobal(QPointF(3, 3)));
    // sendEvent() delivers at once, so the colour can be read on the next line without moving the
    // real pointer.
    QApplication::sendEvent(link, &enter);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(link, &leave);
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::black));

    QTest::mouseClick(link, Qt::RightButton);
    QTest::mousePress(link, Qt::LeftButton, {}, QPoint(3, 3));
    // x = 400 lies outside the link, which is 290 wide. A press inside does not count as a click
    // unless the release is inside too.
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(400, 3));  // released elsewhere
    EXPECT_TRUE(drain().empty());
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, 3));
    QTest::mouseClick(widget(31), Qt::LeftButton);
    auto events = drain();
    // One event per click, in click order: first the link, then the button.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EventKind::Control);
    EXPECT_EQ(events[0].id, 34);
    EXPECT_EQ(events[0].window, kInfo);
    EXPECT_EQ(events[1].id, 31);

    // The dialog follows the main window's rule: a close request only raises an event, and
    // closeWindow() removes it. Its owner must survive that.
    EXPECT_FALSE(info->close());
    events = drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EventKind::Close);
    EXPECT_EQ(events[0].window, kInfo);
    toolkit.closeWindow(kInfo);
    EXPECT_EQ(toolkit.windowWidget(kInfo), nullptr);
    EXPECT_NE(toolkit.windowWidget(kMain), nullptr);
}

// One process, one QApplication: toolkits come and go around it.
TEST(QtLifetime, SeveralToolkitsOneAfterTheOther) {
    // The last argument 0 keeps a platform already set in the environment. Qt reads the variable
    // when the application object is created, so it must be set before the first toolkit starts.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    for (int round = 0; round < 3; ++round) {
        int argc = 1;
        char name[] = "vokarion-test";
        char* argv[] = {name, nullptr};
        QtToolkit toolkit(argc, argv);
        ASSERT_TRUE(toolkit.init());
        ASSERT_TRUE(toolkit.openWindow({kMain, "Runde", {200, 100}}));
        ASSERT_TRUE(
            toolkit.createControl(kMain, {kField, ControlKind::InputField, {0, 0, 100, 50}, ""}));
        toolkit.setText(kField, "x");
        EXPECT_EQ(toolkit.text(kField), "x");
        toolkit.release();
        // Checked while the toolkit object still exists: release() itself must remove the window,
        // so that the next round can open the same numbers again.
        EXPECT_EQ(toolkit.windowWidget(kMain), nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                    std::none_of(QApplication::topLevelWidgets().begin(),
                                 QApplication::topLevelWidgets().end(),
                                 [](QWidget* w) { return w->isVisible(); }));
    }
}

}  // namespace
}  // namespace vk::toolkit::test
