#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cstdlib>

#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtToolkit.h"
#include "tests/toolkit/ToolkitHarness.h"

namespace vk::toolkit::test {
namespace {

class QtHarness final : public Harness {
  public:
    QtHarness() {
        // Headless unless the caller chose a platform (e.g. xcb under Xvfb).
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    }
    ~QtHarness() override { tk_.release(); }

    Toolkit& toolkit() override { return tk_; }

    std::vector<Event> drain() override {
        QCoreApplication::processEvents();
        std::vector<Event> events;
        while (tk_.pendingEvents() > 0) events.push_back(tk_.waitEvent());
        return events;
    }

    void requestClose(int window) override {
        if (QWidget* top = tk_.windowWidget(window)) top->close();
        QCoreApplication::processEvents();
    }

    void resizeByUser(int window, Size clientBelowMenu) override {
        QWidget* top = tk_.windowWidget(window);
        if (!top) return;
        int above = top->height() - tk_.clientSize(window).height;
        top->resize(clientBelowMenu.width, clientBelowMenu.height + above);
        QCoreApplication::processEvents();
    }

    void pressKey(int window, ShortcutKey key) override {
        QWidget* top = tk_.windowWidget(window);
        if (!top || !activate(top)) return;
        QWidget* target = QApplication::focusWidget();
        if (!target || target->window() != top) target = top;
        QTest::keyClick(target, key == ShortcutKey::F5 ? Qt::Key_F5 : Qt::Key_Return);
        QCoreApplication::processEvents();
    }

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
        drain();
        for (int guard = 0; guard < 1000 && list->currentIndex() != position; ++guard) {
            int before = list->currentIndex();
            QTest::keyClick(list, position > before ? Qt::Key_Down : Qt::Key_Up);
            if (list->currentIndex() == before) break;  // at an end, or the list takes no keys
        }
        QCoreApplication::processEvents();
    }

    ShownBox showBox(int owner, const std::string& caption, const std::string& text,
                     MessageIcon icon) override {
        ShownBox shown{-1, "(no box)", {}, icon};
        int tries = 0;
        std::function<void()> answer = [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                if (++tries < 500) QTimer::singleShot(10, answer);
                return;
            }
            shown.owner = -1;
            for (int window = 0; window < 64; ++window)
                if (box->parentWidget() && box->parentWidget() == tk_.windowWidget(window))
                    shown.owner = window;
            shown.caption = qt::toWin1252(box->windowTitle());
            shown.text = qt::toWin1252Lines(box->text());
            shown.icon = box->icon() == QMessageBox::Critical ? MessageIcon::Error
                                                              : MessageIcon::Information;
            if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
        };
        QTimer::singleShot(0, answer);
        tk_.messageBox(owner, caption, text, icon);
        return shown;
    }

    std::filesystem::path chooseFile(bool save, int owner, const FileDialogSpec& spec,
                                     const std::filesystem::path& answer) override {
        int tries = 0;
        std::function<void()> act = [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                if (++tries < 500) QTimer::singleShot(10, act);
                return;
            }
            if (answer.empty()) {
                dialog->reject();
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(QFile::decodeName(answer.c_str()));
            QTest::keyClick(name, Qt::Key_Return);
        };
        QTimer::singleShot(0, act);
        return save ? tk_.saveFileDialog(owner, spec) : tk_.openFileDialog(owner, spec);
    }

    std::vector<int> statusWidths(int bar) override {
        std::vector<int> widths;
        for (QLabel* field : fields(bar)) widths.push_back(field->width());
        return widths;
    }

    std::string statusText(int bar, int field) override {
        auto all = fields(bar);
        if (field < 0 || field >= all.size()) return {};
        // The whole text, as a screen reader reads it (the field shows one line of it).
        return qt::toWin1252Lines(all[field]->accessibleName());
    }

  private:
    static bool activate(QWidget* top) {
        top->raise();
        top->activateWindow();
        return QTest::qWaitForWindowActive(top);
    }

    QList<QLabel*> fields(int bar) {
        QWidget* widget = tk_.statusBarWidget(bar);
        if (!widget) return {};
        return widget->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    }

    int argc_ = 1;
    char arg0_[16] = "vokarion-test";
    char* argv_[2] = {arg0_, nullptr};
    QtToolkit tk_{argc_, argv_};
};

}  // namespace

std::unique_ptr<Harness> makeQtHarness() { return std::make_unique<QtHarness>(); }

}  // namespace vk::toolkit::test
