// The program's own main window (CreateMainWindow, the input field hook and
// the resize layout) on the Qt toolkit, offscreen: real key presses, real
// menu bar and status bar heights; and with the program's dispatch, what its
// replacements of the input field's text leave to undo.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/Program.h"
#include "ids/Ids.h"
#include "platform/image/PngImage.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtToolkit.h"
#include "resources/Resources.h"
#include "tests/gui/ProgramWindow.h"
#include "tests/support/Fixtures.h"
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

// The whole program on the window, its events dispatched as the event loop
// does, in a home folder of its own (the template commands save there).
class ProgramUndoTest : public ProgramWindowTest {
  protected:
    void SetUp() override {
        ASSERT_FALSE(home.empty());
        ASSERT_TRUE(tk.init());
        program.templates = testing::BuildProgramWindow(tk);
        program.inputFieldHook.install(tk);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        dispatch();
    }
    void TearDown() override {
        ProgramWindowTest::TearDown();
        std::filesystem::remove_all(home);
    }

    void dispatch() {
        for (const Event& e : drain()) {
            program.current = e;
            app::DispatchEvent(program);
        }
    }
    toolkit::qt::TextArea* field() {
        return static_cast<toolkit::qt::TextArea*>(widget(ids::kInputField));
    }
    QComboBox* box() { return static_cast<QComboBox*>(widget(ids::kTemplateBox)); }

    // Runs `act` once a modal window or a popup menu shows, from inside its
    // own event loop; `act` gives whether it found what it was waiting for.
    void whenShown(std::function<bool(QWidget*)> act) {
        auto* poll = new QTimer(window());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
            QWidget* shown = QApplication::activePopupWidget();
            if (!shown) shown = QApplication::activeModalWidget();
            if (shown && act(shown)) poll->deleteLater();
        });
        poll->start(10);
    }
    static QAction* actionNamed(QWidget* menus, const QString& text) {
        for (QMenu* menu : menus->findChildren<QMenu*>())
            for (QAction* action : menu->actions())
                if (action->text() == text) return action;
        for (QAction* action : menus->actions())
            if (action->text() == text) return action;
        return nullptr;
    }
    // The menu bar's item, clicked.
    void chooseMenu(const QString& text) {
        QAction* action = actionNamed(window()->findChild<QMenuBar*>(), text);
        ASSERT_NE(action, nullptr) << text.toStdString();
        action->trigger();
    }
    // Sends a drag over `target` and its drop.
    static void drop(QWidget* target, QMimeData* mime) {
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent dropped(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
    }

    std::filesystem::path home = testing::MakeTempFolder("vokarion-undo");
    testing::ScopedEnv homeVariable{"HOME", home.string()};
    app::Program program{tk};
};

// Each of the program's replacements of the input field's text, undone with
// Ctrl+Z back to what was typed (with its selection), then redone with
// Ctrl+Shift+Z and Ctrl+Y in turn.
TEST_F(ProgramUndoTest, EveryReplacementOfTheInputIsUndoneAndRedone) {
    // Start-up puts nothing in that an undo would take away.
    EXPECT_EQ(tk.text(ids::kInputField), "");
    EXPECT_FALSE(field()->document().canUndo());

    const std::string typed = "Vokarion %VERSION% getippt";
    const std::filesystem::path file = home / "Buch.txt";
    std::ofstream(file) << "Aus der Datei gelesen.";
    const std::string fromFile = " Aus der Datei gelesen.";  // each line after a blank
    const std::string first = tk.comboText(ids::kTemplateBox, 0);
    const std::string second = tk.comboText(ids::kTemplateBox, 1);
    ASSERT_NE(first, second);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QMimeData text;
    text.setText(u"Hineingezogen"_qs);

    struct Case {
        const char* what;
        std::function<void()> act;
        // What the field holds after each of the replacements, in order.
        std::vector<std::string> replaced;
    };
    const std::vector<Case> cases = {
        {"Ctrl+Tab onto the template box",
         [&] { QTest::keyClick(field(), Qt::Key_Tab, Qt::ControlModifier); },
         {first}},
        {"a click on the template box, its list opened and closed",
         [&] {
             QTest::mouseClick(box(), Qt::LeftButton);
             dispatch();
             box()->hidePopup();
         },
         {first}},
        {"another template chosen in the box",
         [&] {
             QTest::keyClick(field(), Qt::Key_Tab, Qt::ControlModifier);
             dispatch();
             QTest::keyClick(box(), Qt::Key_Down);
         },
         {first, second}},
        {"Eingabefeld leeren from the menu", [&] { chooseMenu(u"Eingabefeld &leeren"_qs); }, {""}},
        {"Eingabefeld leeren from the context menu",
         [&] {
             whenShown([](QWidget* shown) {
                 auto* menu = qobject_cast<QMenu*>(shown);
                 QAction* clear = menu ? actionNamed(menu, u"&Eingabefeld leeren"_qs) : nullptr;
                 if (!clear) return false;
                 clear->trigger();
                 menu->close();
                 return true;
             });
             QTest::keyClick(field(), Qt::Key_Menu);
         },
         {""}},
        {"Datei vorlesen...",
         [&] {
             whenShown([&](QWidget* shown) {
                 auto* name = shown->findChild<QLineEdit*>(u"fileNameEdit"_qs);
                 if (!name) return false;
                 name->setText(QString::fromStdString(file.string()));
                 QTest::keyClick(name, Qt::Key_Return);
                 return true;
             });
             chooseMenu(u"&Datei vorlesen..."_qs);
         },
         {fromFile}},
        {"a file dropped on the field", [&] { drop(field()->viewport(), &files); }, {fromFile}},
        {"a file dropped on the window", [&] { drop(window(), &files); }, {fromFile}},
        {"a text dropped on the field",
         [&] { drop(field()->viewport(), &text); },
         {"Hineingezogen"}},
        {"Als Vorlage \xFC"
         "bernehmen, its keyword replaced",
         [&] { chooseMenu(u"Als &Vorlage \u00fcbernehmen"_qs); },
         {"Vokarion 1.4 getippt"}},
        // Last: the box is empty afterwards.
        {"Alle Vorlagen l\xF6schen",
         [&] {
             whenShown([](QWidget* shown) {
                 auto* message = qobject_cast<QMessageBox*>(shown);
                 if (message) message->accept();
                 return message != nullptr;
             });
             chooseMenu(u"&Alle Vorlagen l\u00f6schen"_qs);
         },
         {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // What the user typed, a part of it selected, with nothing else to undo.
        tk.comboSelect(ids::kTemplateBox, 0);
        field()->setFocus();
        dispatch();
        field()->setPlainText(QString());
        QTest::keyClicks(field(), QString::fromStdString(typed));
        field()->setSelection(9, 18);
        dispatch();

        c.act();
        dispatch();
        EXPECT_EQ(tk.text(ids::kInputField), c.replaced.back());
        // Back into the field as the user clicks it; the template box, when it
        // loses the focus, puts its template in once more, which is no step.
        window()->activateWindow();  // again, after a dialog or a menu
        ASSERT_TRUE(QTest::qWaitForWindowActive(window()));
        QTest::mouseClick(field()->viewport(), Qt::LeftButton);
        dispatch();
        ASSERT_TRUE(field()->hasFocus());

        for (auto it = c.replaced.rbegin() + 1; it != c.replaced.rend(); ++it) {
            QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
            EXPECT_EQ(tk.text(ids::kInputField), *it);
        }
        QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(tk.text(ids::kInputField), typed);
        EXPECT_EQ(field()->selectedText(), u"%VERSION%"_qs);
        for (std::size_t i = 0; i < c.replaced.size(); ++i) {
            const bool ctrlY = i % 2 == 1;
            if (ctrlY)
                QTest::keyClick(field(), Qt::Key_Y, Qt::ControlModifier);
            else
                QTest::keyClick(field(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_EQ(tk.text(ids::kInputField), c.replaced[i])
                << (ctrlY ? "Ctrl+Y" : "Ctrl+Shift+Z");
        }
        QTest::keyClick(field(), Qt::Key_Y, Qt::ControlModifier);  // nothing left to redo
        EXPECT_EQ(tk.text(ids::kInputField), c.replaced.back());
        EXPECT_TRUE(commands().empty()) << "no key of these reached the program";
    }
}

}  // namespace
}  // namespace vk
