// The program's information window on the Qt toolkit, offscreen: the pointer
// over a link, clicks that complete on release, the keyboard, and the nested
// loop ending on OK or on a close request of the main window.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "ids/Ids.h"
#include "platform/image/PngImage.h"
#include "platform/os/Environment.h"
#include "platform/toolkit/QtToolkit.h"
#include "resources/Resources.h"
#include "tests/gui/ProgramWindow.h"
#include "ui/Information.h"
#include "ui/Links.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

using toolkit::Event;
using toolkit::EventKind;

// What the link opens from this program's folder: which link was clicked.
std::string addressOf(int id) {
    for (const ui::links::Link& link : ui::links::All())
        if (link.id == id)
            return ui::links::AddressOf(link, ui::links::HelpPage(os::programFolder()));
    return {};
}

// Pixels of exactly this colour in a picture of the widget.
int pixelsOf(QWidget* widget, QColor colour) {
    QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == colour;
    return n;
}

class InformationWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

    void SetUp() override {
        ASSERT_TRUE(tk.init());
        testing::BuildProgramWindow(tk);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main()));
        QCoreApplication::processEvents();
        while (tk.pendingEvents() > 0) tk.waitEvent();
    }
    void TearDown() override { tk.release(); }

    QWidget* main() { return tk.windowWidget(ids::kMainWindow); }
    QWidget* info() { return tk.windowWidget(ids::kInformationWindow); }
    QLabel* link(int id) { return qobject_cast<QLabel*>(tk.controlWidget(id)); }

    // Runs the window with `steps` carried out one after the other from inside
    // its loop, as a user would act on it; a watchdog ends it by a close
    // request should a step leave it open.
    int runWith(std::vector<std::function<void()>> steps) {
        script = std::move(steps);
        next = 0;
        stepper.setSingleShot(true);
        stepper.callOnTimeout([this] { step(); });
        stepper.start(50);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the information window was still open";
            if (info()) info()->close();
        });
        watchdog.start(20000);
        return ui::ShowInformation(tk, open);
    }
    void step() {
        if (next >= script.size()) return;
        if (next == 0) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(info()));
        }
        script[next++]();
        stepper.start(20);
    }

    int argc = 1;
    char arg0[16] = "vokarion-test";
    char* argv[2] = {arg0, nullptr};
    toolkit::QtToolkit tk{argc, argv};
    // A member, so that no step outlives the test.
    QTimer stepper;
    std::vector<std::function<void()>> script;
    std::size_t next = 0;
    std::vector<std::string> opened;
    ui::OpenAddress open = [this](const std::string& address) {
        opened.push_back(address);
        return true;
    };
};

TEST_F(InformationWindowTest, PointerOverALinkTurnsItBlueWithAPointingHand) {
    const QColor blue(0, 0, 255);
    int blueBefore = -1, blackBefore = -1, blueOver = -1, blackAfter = -1, blueAfter = -1;
    Qt::CursorShape shape = Qt::ArrowCursor;
    // The offscreen platform hands the pointer to the first window under it,
    // whatever lies in front: the main window moves out of the way.
    main()->move(700, 0);
    EXPECT_EQ(runWith({
                  [&] {
                      QTest::mouseMove(info(), QPoint(250, 145));  // clear of every link
                  },
                  [&] {
                      QLabel* home = link(ids::kInfoLinkHomepage);
                      EXPECT_TRUE(home->font().underline());
                      EXPECT_EQ(home->font().family(), QApplication::font().family());
                      blueBefore = pixelsOf(home, blue);
                      blackBefore = pixelsOf(home, Qt::black);
                      QTest::mouseMove(home, QPoint(10, 7));
                  },
                  [&] {
                      QLabel* home = link(ids::kInfoLinkHomepage);
                      blueOver = pixelsOf(home, blue);
                      shape = home->cursor().shape();
                      QTest::mouseMove(info(), QPoint(250, 145));
                  },
                  [&] {
                      blackAfter = pixelsOf(link(ids::kInfoLinkHomepage), Qt::black);
                      blueAfter = pixelsOf(link(ids::kInfoLinkHomepage), blue);
                      // The other links never turned blue.
                      EXPECT_EQ(pixelsOf(link(ids::kInfoLinkSupport), blue), 0);
                      QTest::mouseClick(tk.controlWidget(ids::kInfoOkButton), Qt::LeftButton);
                  },
              }),
              0);
    EXPECT_EQ(blueBefore, 0);
    EXPECT_GT(blackBefore, 20);  // the text with its underline
    EXPECT_GT(blueOver, 20);
    EXPECT_EQ(shape, Qt::PointingHandCursor);
    EXPECT_EQ(blueAfter, 0);
    EXPECT_EQ(blackAfter, blackBefore);
    EXPECT_TRUE(opened.empty());
}

TEST_F(InformationWindowTest, ClicksCompleteOnReleaseOverTheLinkAndTheWindowStays) {
    EXPECT_EQ(runWith({
                  [&] {
                      QLabel* home = link(ids::kInfoLinkHomepage);
                      QTest::mousePress(home, Qt::LeftButton, {}, QPoint(10, 7));
                      EXPECT_TRUE(opened.empty());  // not on the press
                      QTest::mouseRelease(home, Qt::LeftButton, {}, QPoint(10, 7));
                  },
                  [&] {
                      QLabel* voice = link(ids::kInfoLinkVoicePackage);
                      QTest::mousePress(voice, Qt::LeftButton, {}, QPoint(10, 7));
                      QTest::mouseRelease(voice, Qt::LeftButton, {}, QPoint(10, 60));  // moved off
                      QTest::mouseClick(voice, Qt::RightButton, {}, QPoint(10, 7));
                  },
                  [&] {
                      QTest::mouseClick(link(ids::kInfoLinkHomepage), Qt::LeftButton, {}, {10, 7});
                  },
                  [&] {
                      QTest::mouseClick(link(ids::kInfoLinkSupport), Qt::LeftButton, {}, {10, 7});
                  },
                  [&] {
                      // A screen reader presses a link as a link.
                      QAccessibleInterface* a = QAccessible::queryAccessibleInterface(
                          tk.controlWidget(ids::kInfoLinkVoicePackage));
                      ASSERT_NE(a, nullptr);
                      EXPECT_EQ(a->role(), QAccessible::Link);
                      EXPECT_EQ(a->text(QAccessible::Name),
                                "Deutsches Sprachen-Paket zum Herunterladen");
                      a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
                  },
                  [&] {
                      EXPECT_NE(info(), nullptr);
                      QTest::mouseClick(tk.controlWidget(ids::kInfoOkButton), Qt::LeftButton);
                  },
              }),
              0);
    EXPECT_EQ(opened,
              (std::vector<std::string>{
                  addressOf(ids::kInfoLinkHomepage), addressOf(ids::kInfoLinkHomepage),
                  addressOf(ids::kInfoLinkSupport), addressOf(ids::kInfoLinkVoicePackage)}));
    EXPECT_EQ(info(), nullptr);
}

// Enter and Escape never close the window. Space and Return click the focused
// link (Return at once, as in a web page); elsewhere they do nothing.
TEST_F(InformationWindowTest, EnterAndEscapeDoNotCloseItSpaceAndReturnClickTheFocusedLink) {
    auto keys = [&](QWidget* target) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(target, key);
    };
    EXPECT_EQ(runWith({
                  [&] {
                      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                      tk.controlWidget(ids::kInfoOkButton)->setFocus();
                      keys(tk.controlWidget(ids::kInfoOkButton));
                  },
                  [&] {
                      keys(info());
                      EXPECT_TRUE(opened.empty());
                      // Tab reaches the links; Return and Space click the one with the focus.
                      link(ids::kInfoLinkSupport)->setFocus(Qt::TabFocusReason);
                      QTest::keyClick(link(ids::kInfoLinkSupport), Qt::Key_Return);
                      QTest::keyClick(link(ids::kInfoLinkSupport), Qt::Key_Enter,
                                      Qt::KeypadModifier);
                      QTest::keyClick(link(ids::kInfoLinkSupport), Qt::Key_Return,
                                      Qt::ControlModifier);  // not a plain Return
                      QTest::keyClick(link(ids::kInfoLinkSupport), Qt::Key_Escape);
                      QTest::keyClick(link(ids::kInfoLinkSupport), Qt::Key_Space);
                  },
                  [&] {
                      EXPECT_NE(info(), nullptr);
                      EXPECT_TRUE(info()->isVisible());
                      EXPECT_EQ(QApplication::activeWindow(), info());
                      QTest::keyClick(tk.controlWidget(ids::kInfoOkButton), Qt::Key_Space);
                  },
              }),
              0);
    const std::string support = addressOf(ids::kInfoLinkSupport);
    EXPECT_EQ(opened, (std::vector<std::string>{support, support, support}));
    EXPECT_EQ(info(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(main()));  // the main window is active again
}

TEST_F(InformationWindowTest, ACloseRequestOfTheMainWindowClosesOnlyTheInformationWindow) {
    EXPECT_EQ(runWith({
                  [&] {
                      // Enter and F5 belong to the main window: they raise nothing here.
                      QTest::keyClick(info(), Qt::Key_F5);
                      EXPECT_EQ(tk.pendingEvents(), 0u);
                      main()->activateWindow();
                  },
                  [&] { EXPECT_FALSE(main()->close()); },
              }),
              0);
    EXPECT_EQ(info(), nullptr);
    ASSERT_NE(main(), nullptr);
    EXPECT_TRUE(main()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(main()));
    QCoreApplication::processEvents();
    EXPECT_EQ(tk.pendingEvents(), 0u);  // the close request was the window's, not kept
}

}  // namespace
}  // namespace vk
