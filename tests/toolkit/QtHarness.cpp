/*
 * Drives the real Qt toolkit as a user would, so that tests written against Harness run on it.
 * Actions find the widget behind a window or control number, send it keys, mouse or drop events,
 * and let Qt process them; what the program would see is then collected with drain(). Calls that
 * block in an event loop of their own, such as popup menus, message boxes and file dialogs, get a
 * Poll first, which answers them from inside that loop. Texts cross the border as Windows-1252 and
 * are compared or returned after conversion.
 */
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextArea.h"
#include "platform/toolkit/QtToolkit.h"
#include "platform/toolkit/QtWin1252Text.h"
#include "tests/toolkit/ToolkitHarness.h"

namespace vk::toolkit::test {
namespace {

// Runs `step` from Qt's event loop (where a modal box, dialog or menu runs
// its own) every few milliseconds until it returns true; never once the
// Poll is gone, so the step may use the caller's locals.
class Poll {
  public:
    explicit Poll(std::function<bool()> step) { schedule(over_, std::move(step), 0); }
    // Does not cancel the timer, but raises the flag that its callback reads first.
    ~Poll() { *over_ = true; }
    // A copy would share the flag, and the end of either one would stop the polling of both.
    Poll(const Poll&) = delete;
    Poll& operator=(const Poll&) = delete;

  private:
    // The first try comes as soon as the event loop runs, later ones every 10 ms. After some 500
    // tries, about five seconds, it gives up.
    static void schedule(std::shared_ptr<bool> over, std::function<bool()> step, int tries) {
        QTimer::singleShot(tries == 0 ? 0 : 10, [over, step = std::move(step), tries]() mutable {
            // The flag is tested before `step` runs, because by then the locals that `step` refers
            // to may be gone.
            if (*over || step() || tries > 500) return;
            // Each timer fires once, so the step can be moved on to the next one; that is why the
            // lambda is mutable.
            schedule(over, std::move(step), tries + 1);
        });
    }
    // Shared with the waiting callbacks, which can outlive the Poll and still have to read it.
    std::shared_ptr<bool> over_ = std::make_shared<bool>(false);
};

class QtHarness final : public Harness {
  public:
    QtHarness() {
        // Headless unless the caller chose a platform (e.g. xcb under Xvfb).
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    ~QtHarness() override { tk_.release(); }

    Toolkit& toolkit() override { return tk_; }

    std::vector<Event> drain() override {
        // Lets Qt deliver what is due, so that it reaches the toolkit's queue. waitEvent() is then
        // called only while something is pending and does not block.
        QCoreApplication::processEvents();
        std::vector<Event> events;
        while (tk_.pendingEvents() > 0) events.push_back(tk_.waitEvent());
        return events;
    }

    void requestClose(int window) override {
        // Goes through Qt's close event, as the window's own close button does, so the program can
        // still decide what happens.
        if (QWidget* top = tk_.windowWidget(window)) top->close();
        QCoreApplication::processEvents();
    }

    void resizeByUser(int window, Size clientBelowMenu) override {
        QWidget* top = tk_.windowWidget(window);
        if (!top) return;
        // The height that is not client area, such as the menu bar. With a window 430 high and a
        // client area of 400 this is 30, and asking for 300 resizes the window to 330.
        int above = top->height() - tk_.clientSize(window).height;
        top->resize(clientBelowMenu.width, clientBelowMenu.height + above);
        QCoreApplication::processEvents();
    }

    void pressKey(int window, ShortcutKey key) override {
        QWidget* top = tk_.windowWidget(window);
        // Qt has a focus widget only while one of its windows is active, so the window is
        // activated before the focus is read.
        if (!top || !activate(top)) return;
        QWidget* target = QApplication::focusWidget();
        // Without a focus widget, or with one in another window, the key goes to the window
        // itself.
        if (!target || target->window() != top) target = top;
        switch (key) {
            case ShortcutKey::F5: QTest::keyClick(target, Qt::Key_F5); break;
            // Key_Return is the main Enter key; Qt reports the one on the number pad as Key_Enter.
            case ShortcutKey::Enter: QTest::keyClick(target, Qt::Key_Return); break;
            case ShortcutKey::Escape: QTest::keyClick(target, Qt::Key_Escape); break;
            case ShortcutKey::CtrlQ: QTest::keyClick(target, Qt::Key_Q, Qt::ControlModifier); break;
            case ShortcutKey::F6: QTest::keyClick(target, Qt::Key_F6); break;
            case ShortcutKey::ShiftF5:
                QTest::keyClick(target, Qt::Key_F5, Qt::ShiftModifier);
                break;
            case ShortcutKey::CtrlShiftS:
                QTest::keyClick(target, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
                break;
            case ShortcutKey::F8: QTest::keyClick(target, Qt::Key_F8); break;
        }
        QCoreApplication::processEvents();
    }

    // Looks at the items directly under each menu title and does not go down into submenus. The
    // text has to match whole, including any "&" that marks a shortcut letter. With no match
    // nothing happens.
    void chooseMenuItem(int window, const std::string& itemText) override {
        QWidget* top = tk_.windowWidget(window);
        auto* bar = top ? top->findChild<QMenuBar*>() : nullptr;
        if (!bar) return;
        QString wanted = qt::fromWin1252(itemText);
        for (QAction* title : bar->actions()) {
            if (!title->menu()) continue;
            for (QAction* item : title->menu()->actions()) {
                if (!item->isSeparator() && item->text() == wanted) {
                    item->trigger();
                    QCoreApplication::processEvents();
                    // Stops at the first match; the triggered command may also have changed the
                    // menus being walked.
                    return;
                }
            }
        }
    }

    void click(int control) override {
        QWidget* widget = tk_.controlWidget(control);
        if (!widget) return;
        activate(widget->window());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    void pick(int control, int position) override {
        auto* list = qobject_cast<QComboBox*>(tk_.controlWidget(control));
        if (!list || !activate(list->window())) return;
        // Taking the focus raises events of its own; the pick is what follows.
        list->setFocus(Qt::TabFocusReason);
        // Throws away what the focus change raised, so the caller's next drain() starts with the
        // pick.
        drain();
        // One key press per entry, as a user would do it: from 0 to 3 takes three times Down, and
        // the list passes through 1 and 2.
        for (int guard = 0; guard < 1000 && list->currentIndex() != position; ++guard) {
            int before = list->currentIndex();
            QTest::keyClick(list, position > before ? Qt::Key_Down : Qt::Key_Up);
            if (list->currentIndex() == before) break;  // at an end, or the list takes no keys
        }
        QCoreApplication::processEvents();
    }

    void drop(int window, int control, const std::vector<std::filesystem::path>& files,
              const std::optional<std::string>& text) override {
        // A negative control number means a drop on the window itself.
        QWidget* target = control < 0 ? tk_.windowWidget(window) : tk_.controlWidget(control);
        // In a scroll area the viewport lies under the pointer, not the area around it.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
        if (!target) return;
        // What the desktop sends: a text/uri-list of the names' bytes,
        // percent-encoded, whatever their encoding.
        QMimeData mime;
        QByteArray uriList;
        for (const auto& file : files)
            uriList += "file://" + QByteArray::fromStdString(file.native()).toPercentEncoding("/") +
                       "\r\n";
        // With no files the format is left out altogether, so a text drop does not look like an
        // empty list of files.
        if (!uriList.isEmpty()) mime.setData(QStringLiteral("text/uri-list"), uriList);
        if (text) mime.setText(qt::fromWin1252(*text));
        // As Qt's drag manager does: the drag goes up from the widget under
        // the pointer until one takes it, and the drop goes where it was taken.
        QPoint at = target->rect().center();
        for (QWidget* w = target; w; w = w->isWindow() ? nullptr : w->parentWidget()) {
            // Each widget expects the position in its own coordinates, so it is mapped anew on
            // every step up.
            QPoint here = target->mapTo(w, at);
            QDragEnterEvent enter(here, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            if (!w->acceptDrops()) continue;
            QApplication::sendEvent(w, &enter);
            if (!enter.isAccepted()) continue;
            QDropEvent dropped(here, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w, &dropped);
            // The widget that took the drag gets the drop, and none above it does.
            break;
        }
        QCoreApplication::processEvents();
    }

    void choosePopupItem(int menu, int window, const std::string& itemText) override {
        // Set up before showPopupMenu, which returns only when the menu has closed. The captured
        // locals live until then.
        Poll poll([&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!popup) return false;
            QString wanted = qt::fromWin1252(itemText);
            for (QAction* item : popup->actions())
                if (!itemText.empty() && !item->isSeparator() && item->text() == wanted) {
                    popup->setActiveAction(item);
                    QTest::keyClick(popup, Qt::Key_Return);
                    return true;
                }
            // No item fits, or itemText is empty: the menu is closed without a choice, as
            // otherwise the call below would go on waiting.
            popup->close();
            return true;
        });
        tk_.showPopupMenu(menu, window, {100, 100});
        QCoreApplication::processEvents();
    }

    Point requestContextMenu(int control, bool fromKeyboard) override {
        QWidget* widget = tk_.controlWidget(control);
        if (!widget || !activate(widget->window())) return {};
        // For the keyboard case the caller gets the place of the mouse pointer; for the mouse case
        // this is replaced by the centre of the widget.
        QPoint pointer = QCursor::pos();
        if (fromKeyboard) {
            widget->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(widget, Qt::Key_Menu);
        } else {
            QWidget* target = widget;
            // The viewport is what receives a real right click in a scroll area.
            if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) target = area->viewport();
            QPoint at = target->rect().center();
            pointer = target->mapToGlobal(at);
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, pointer);
            QApplication::sendEvent(target, &event);
        }
        QCoreApplication::processEvents();
        return {pointer.x(), pointer.y()};
    }

    ShownBox showBox(int owner, const std::string& caption, const std::string& text,
                     MessageIcon icon) override {
        // These values come back unchanged if no box is seen, so a test fails on "(no box)" rather
        // than on an empty text.
        ShownBox shown{-1, "(no box)", {}, icon};
        Poll poll([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return false;
            shown.owner = -1;
            // Turns the parent widget back into a window number by trying 0 to 63. A box without a
            // parent, or with one not among them, keeps -1.
            for (int window = 0; window < 64; ++window)
                if (box->parentWidget() && box->parentWidget() == tk_.windowWidget(window))
                    shown.owner = window;
            shown.caption = qt::toWin1252(box->windowTitle());
            shown.text = qt::toWin1252Lines(box->text());
            shown.icon = box->icon() == QMessageBox::Critical ? MessageIcon::Error
                                                              : MessageIcon::Information;
            // Pressing OK ends the box's event loop and lets messageBox return.
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
            return true;
        });
        tk_.messageBox(owner, caption, text, icon);
        return shown;
    }

    std::filesystem::path chooseFile(bool save, int owner, const FileDialogSetup& setup,
                                     const std::filesystem::path& answer) override {
        Poll poll([&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return false;
            // The object name that Qt's own file dialog gives its name field. A dialog without
            // such a field is cancelled below instead of being left open.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (answer.empty() || !name) {
                dialog->reject();
                return true;
            }
            // decodeName turns the bytes of the file name into Qt's text, the way Qt does for
            // names read from the disk.
            name->setText(QFile::decodeName(answer.c_str()));
            QTest::keyClick(name, Qt::Key_Return);
            return true;
        });
        return save ? tk_.saveFileDialog(owner, setup) : tk_.openFileDialog(owner, setup);
    }

    void typeText(int control, const std::string& utf8) override {
        auto* field = qobject_cast<qt::TextArea*>(tk_.controlWidget(control));
        // Inserts at the cursor, replacing a selection, without key events, so the window need not
        // be active.
        if (field) field->insertPlainText(QString::fromUtf8(utf8));
    }

    void slide(int control, int value) override {
        auto* slider = qobject_cast<QSlider*>(tk_.controlWidget(control));
        if (!slider || !activate(slider->window())) return;
        slider->setFocus(Qt::TabFocusReason);
        // A step size that jumps over `value` would swing around it for ever; the guard ends that.
        // At an end of the range the key moves nothing and the loop stops earlier.
        for (int guard = 0; guard < 1000 && slider->value() != value; ++guard) {
            const int before = slider->value();
            QTest::keyClick(slider, value > before ? Qt::Key_Right : Qt::Key_Left);
            if (slider->value() == before) break;
        }
        QCoreApplication::processEvents();
    }

    std::pair<TextSpan, TextSpan> marks(int control) override {
        auto* field = qobject_cast<qt::TextArea*>(tk_.controlWidget(control));
        if (!field) return {};
        // The marks are positions in Qt's document, while the tests count bytes of the
        // Windows-1252 text; this object translates between them.
        const qt::Win1252Text& bytes = qt::Win1252Text::of(field->document());
        auto span = [&](qt::TextArea::Span s) {
            if (s.first == s.second) return TextSpan{};
            const std::size_t from = bytes.byteOf(s.first);
            // Start and length, not start and end: bytes 3 up to 8 give {3, 5}.
            return TextSpan{from, bytes.byteOf(s.second) - from};
        };
        return {span(field->markedWord()), span(field->markedSentence())};
    }

    // waitEvent() waits for them.
    void waitForPosted(std::size_t) override {}

    std::vector<int> statusWidths(int bar) override {
        std::vector<int> widths;
        for (QLabel* field : fields(bar)) widths.push_back(field->width());
        return widths;
    }

    std::string statusText(int bar, int field) override {
        auto all = fields(bar);
        // An unknown field gives an empty text, and so does an unknown bar, whose list of fields
        // is empty.
        if (field < 0 || field >= all.size()) return {};
        // The whole text, as a screen reader reads it (the field shows one line of it).
        return qt::toWin1252Lines(all[field]->accessibleName());
    }

    bool statusShowsPicture(int bar, int field) override {
        auto all = fields(bar);
        return field >= 0 && field < all.size() && !all[field]->pixmap().isNull();
    }

    std::string statusPictureName(int bar, int field) override {
        // The label's accessible name counts as the picture's name only if a picture is shown;
        // otherwise it is the field's text.
        if (!statusShowsPicture(bar, field)) return {};
        return qt::toWin1252(fields(bar)[field]->accessibleName());
    }

  private:
    static bool activate(QWidget* top) {
        top->raise();
        top->activateWindow();
        // Activation is a request to the window system, so this waits for it and returns false if
        // it does not come in time.
        return QTest::qWaitForWindowActive(top);
    }

    QList<QLabel*> fields(int bar) {
        QWidget* widget = tk_.statusBarWidget(bar);
        if (!widget) return {};
        // Direct children only, so labels nested inside other widgets do not shift the field
        // numbers, which are places in this list.
        return widget->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    }

    // These three stand before tk_ because members are built in this order and destroyed in
    // reverse: the arguments exist before the toolkit takes them and outlast it.
    int argc_ = 1;
    char arg0_[16] = "vokarion-test";
    char* argv_[2] = {arg0_, nullptr};
    QtToolkit tk_{argc_, argv_};
};

}  // namespace

// The class is local to this file, so this is the way for the shared tests to get one.
std::unique_ptr<Harness> makeQtHarness() { return std::make_unique<QtHarness>(); }

}  // namespace vk::toolkit::test
