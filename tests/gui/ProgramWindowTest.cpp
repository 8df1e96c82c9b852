// The program's own main window (CreateMainWindow, the input field hook and
// the resize layout) on the Qt toolkit, offscreen: real key presses, real
// menu bar and status bar heights.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/image/PngImage.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtToolkit.h"
#include "resources/Resources.h"
#include "tests/gui/ProgramWindow.h"
#include "ui/MainWindow.h"

namespace vk {
namespace {

using toolkit::Event;
using toolkit::EventKind;
using toolkit::Rect;

class ProgramWindowTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { setenv("QT_QPA_PLATFORM", "offscreen", 0); }

    void SetUp() override {
        ASSERT_TRUE(tk.init());
        testing::BuildProgramWindow(tk);
        hook.install(tk);
        ASSERT_TRUE(QTest::qWaitForWindowActive(tk.windowWidget(ids::kMainWindow)));
        // The first passes of the event loop lay the window out.
        for (const Event& e : drain())
            if (e.kind == EventKind::Size) ui::ResizeMainWindow(tk);
    }
    void TearDown() override { tk.release(); }

    std::vector<Event> drain() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        std::vector<Event> events;
        while (tk.pendingEvents() > 0) events.push_back(tk.waitEvent());
        return events;
    }
    std::vector<int> commands() {
        std::vector<int> out;
        for (const Event& e : drain())
            if (e.kind == EventKind::Menu) out.push_back(e.id);
        return out;
    }
    QWidget* widget(int id) { return tk.controlWidget(id); }
    QWidget* window() { return tk.windowWidget(ids::kMainWindow); }
    void resizeTo(int width, int heightBelowMenu) {
        window()->resize(width, heightBelowMenu + tk.menuBarHeight());
        for (const Event& e : drain())
            if (e.kind == EventKind::Size) ui::ResizeMainWindow(tk);
    }

    int argc = 1;
    char arg0[16] = "vokarion-test";
    char* argv[2] = {arg0, nullptr};
    toolkit::QtToolkit tk{argc, argv};
    ui::InputFieldHook hook;
};

TEST_F(ProgramWindowTest, EnterAndF5FromEveryControlSpeakWithoutLineBreak) {
    tk.setEnabled(ids::kStopButton, true);  // so that it can take the focus
    tk.setText(ids::kInputField, "Hallo");
    for (int id : {ids::kInputField, ids::kTemplateBox, ids::kSpeakButton, ids::kStopButton}) {
        SCOPED_TRACE(id);
        widget(id)->setFocus();
        drain();
        QTest::keyClick(widget(id), Qt::Key_Return);
        QTest::keyClick(widget(id), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(widget(id), Qt::Key_F5);
        EXPECT_EQ(commands(),
                  (std::vector<int>{ids::kCmdSpeakEnter, ids::kCmdSpeakEnter, ids::kCmdSpeak}));
        EXPECT_EQ(tk.text(ids::kInputField), "Hallo");
    }
}

TEST_F(ProgramWindowTest, ShiftAndCtrlEnterAreNoShortcuts) {
    widget(ids::kInputField)->setFocus();
    drain();
    QTest::keyClick(widget(ids::kInputField), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(widget(ids::kInputField), Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(widget(ids::kInputField), Qt::Key_F5, Qt::AltModifier);
    EXPECT_TRUE(commands().empty());
}

TEST_F(ProgramWindowTest, TabTypesATabAndShiftTabMovesBack) {
    widget(ids::kInputField)->setFocus();
    drain();
    QTest::keyClick(widget(ids::kInputField), Qt::Key_Tab);
    EXPECT_EQ(tk.text(ids::kInputField), "\t");
    EXPECT_TRUE(widget(ids::kInputField)->hasFocus());
    QTest::keyClick(widget(ids::kInputField), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_FALSE(widget(ids::kInputField)->hasFocus());
    EXPECT_EQ(tk.text(ids::kInputField), "\t");
    // From the template box, Tab goes on to the speak button; the disabled stop
    // button is skipped back to the input field.
    widget(ids::kTemplateBox)->setFocus();
    QTest::keyClick(widget(ids::kTemplateBox), Qt::Key_Tab);
    EXPECT_TRUE(widget(ids::kSpeakButton)->hasFocus());
    QTest::keyClick(widget(ids::kSpeakButton), Qt::Key_Tab);
    EXPECT_TRUE(widget(ids::kInputField)->hasFocus());
}

TEST_F(ProgramWindowTest, ContextMenuOnlyFromTheInputField) {
    int shown = 0;
    // The menu blocks while open: close it as soon as it shows.
    auto closer = [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            ++shown;
            menu->close();
        }
    };
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, closer);
    timer.start(10);
    for (int id : {ids::kTemplateBox, ids::kSpeakButton}) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, {5, 5},
                                  widget(id)->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(widget(id), &request);
    }
    QWidget* status = tk.statusBarWidget(ids::kStatusBar);
    QContextMenuEvent onStatus(QContextMenuEvent::Mouse, {5, 5}, status->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(status, &onStatus);
    QTest::qWait(50);
    EXPECT_EQ(shown, 0);

    auto* viewport = static_cast<toolkit::qt::TextArea*>(widget(ids::kInputField))->viewport();
    QContextMenuEvent keyboard(QContextMenuEvent::Keyboard, {5, 5},
                               viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &keyboard);
    QTest::qWait(50);
    EXPECT_EQ(shown, 1);
}

TEST_F(ProgramWindowTest, LayoutOnTheRealWindow) {
    const int mb = tk.menuBarHeight();
    const int S = tk.geometry(ids::kStatusBar).height;
    ASSERT_GT(mb, 0);
    ASSERT_GT(S, 0);
    const int H = tk.clientSize(ids::kMainWindow).height + mb;
    EXPECT_EQ(H, 460);
    EXPECT_EQ(tk.clientSize(ids::kMainWindow).width, 425);

    // The first layout: input field and box as created, buttons at 460 - 53 - S - 30.
    EXPECT_EQ(tk.geometry(ids::kInputField), (Rect{5, 10, 413, 460 - 53 - S - 30 - 25 - 15}));
    EXPECT_EQ(tk.geometry(ids::kSpeakButton), (Rect{5, 460 - 53 - S - 30, 193, 53}));
    EXPECT_EQ(tk.geometry(ids::kStopButton), (Rect{200, 460 - 53 - S - 30, 220, 53}));

    // Bigger by 100 each way: widths and the bottom row follow.
    const Rect before = tk.geometry(ids::kTemplateBox);
    resizeTo(525, 460 - mb + 100);
    EXPECT_EQ(tk.geometry(ids::kTemplateBox), (Rect{5, before.y + 100, 513, 20}));
    EXPECT_EQ(tk.geometry(ids::kInputField).height, before.y + 100 - 15);
    // The bottom row ends 30 - menu bar above the status bar, the fields keep their widths.
    const Rect speak = tk.geometry(ids::kSpeakButton);
    EXPECT_EQ(tk.geometry(ids::kStatusBar).y - (speak.y + speak.height), 30 - mb);

    // Not below the minimum: input field 85 + 2 mb high, buttons at 125 + 2 mb.
    resizeTo(100, 100);
    EXPECT_EQ(tk.clientSize(ids::kMainWindow), (toolkit::Size{425, 208 + S + mb}));
    EXPECT_EQ(tk.geometry(ids::kInputField).height, 85 + 2 * mb);
    EXPECT_EQ(tk.geometry(ids::kSpeakButton).y, 125 + 2 * mb);
}

TEST_F(ProgramWindowTest, StatusFieldsKeepTheirWidths) {
    auto* bar = static_cast<QStatusBar*>(tk.statusBarWidget(ids::kStatusBar));
    for (auto size : {std::pair{425, 440}, {900, 700}, {425, 300}, {1600, 1000}}) {
        resizeTo(size.first, size.second);
        auto labels = bar->findChildren<QLabel*>();
        ASSERT_GE(labels.size(), 2);
        std::vector<int> widths;
        for (QLabel* label : labels) widths.push_back(label->width());
        std::sort(widths.begin(), widths.end());
        EXPECT_EQ(widths.front(), 20);
        EXPECT_EQ(widths.back(), 405);
    }
}

}  // namespace
}  // namespace vk
