#include "platform/toolkit/QtToolkit.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QImageReader>
#include <QKeyEvent>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>

#include "platform/image/IconFile.h"
#include "platform/text/Win1252.h"
#include "platform/toolkit/QtControls.h"
#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtTextAreaAccessible.h"
#include "platform/toolkit/QtWin1252Text.h"

namespace vk::toolkit {
namespace {

using qt::fromWin1252;
using qt::fromWin1252Lines;

// What a status field shows and a screen reader is given of a long text: a
// prefix, then "…". A spoken book would otherwise go whole into one label and
// one accessibility event; the program itself keeps reporting the full text.
constexpr std::size_t kStatusShown = 400;

std::intptr_t ownHandling(int, Message, std::intptr_t, std::intptr_t) { return 0; }

// Qt ends the process (abort, English text) when its platform cannot start, so
// the platform is checked first: the plugin must exist and the display must
// answer. Gives the reason in German (UTF-8), or the empty text when all is well.
bool pluginExists(const std::string& name) {
    std::vector<std::string> folders;
    for (const char* variable : {"QT_QPA_PLATFORM_PLUGIN_PATH", "QT_PLUGIN_PATH"}) {
        const char* value = std::getenv(variable);
        if (!value) continue;
        std::string list = value;
        for (std::size_t start = 0; start <= list.size();) {
            std::size_t end = list.find(':', start);
            if (end == std::string::npos) end = list.size();
            std::string folder = list.substr(start, end - start);
            if (!folder.empty()) {
                folders.push_back(folder);
                folders.push_back(folder + "/platforms");
            }
            start = end + 1;
        }
    }
    folders.push_back(QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms");
    for (const std::string& folder : folders) {
        if (::access((folder + "/libq" + name + ".so").c_str(), R_OK) == 0) return true;
    }
    return false;
}

// The probe's connection stays open until Qt has connected: an X server whose
// last client leaves resets, and a client connecting meanwhile is refused.
xcb_connection_t* x11Probe = nullptr;

bool x11Answers(const char* display) {
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const bool ok = connection && xcb_connection_has_error(connection) == 0;
    if (ok && !x11Probe) {
        x11Probe = connection;
    } else if (connection) {
        xcb_disconnect(connection);
    }
    return ok;
}

bool waylandAnswers(const char* display) {
    std::string path = display && *display ? display : "wayland-0";
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) return false;
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    if (path.size() >= sizeof(address.sun_path)) return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

std::string platformProblem(const std::string& name) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11;
    const bool hasWayland = wayland && *wayland;
    if (name.empty()) {
        if (!hasX11 && !hasWayland) return "keine Anzeige (DISPLAY und WAYLAND_DISPLAY sind leer)";
        if (hasX11 && x11Answers(x11)) return "";
        if (hasWayland && waylandAnswers(wayland) && pluginExists("wayland")) return "";
        return hasX11 ? "die Anzeige " + std::string(x11) + " antwortet nicht"
                      : "die Wayland-Anzeige " + std::string(wayland) + " antwortet nicht";
    }
    if (!pluginExists(name)) return "die Qt-Plattform \"" + name + "\" gibt es nicht";
    if (name == "xcb") {
        if (!hasX11) return "keine Anzeige (DISPLAY ist leer)";
        if (!x11Answers(x11)) return "die Anzeige " + std::string(x11) + " antwortet nicht";
    }
    if (name.rfind("wayland", 0) == 0 && !waylandAnswers(wayland))
        return "die Wayland-Anzeige antwortet nicht";
    return "";
}

// QT_QPA_PLATFORM may list several platforms ("wayland;xcb"), each with
// options after a colon; Qt takes the first that starts.
std::string displayProblem() {
    const char* value = std::getenv("QT_QPA_PLATFORM");
    const std::string list = value ? value : "";
    std::string first;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        std::string entry = list.substr(start, end - start);
        entry = entry.substr(0, entry.find(':'));
        start = end + 1;
        if (entry.empty() && !list.empty()) continue;
        std::string problem = platformProblem(entry);
        if (problem.empty()) return problem;
        if (first.empty()) first = problem;
    }
    return first;
}

// QApplication keeps references to argc and argv for its whole life, which is
// the rest of the process, so it gets copies of its own.
QApplication* application(int argc, char** argv) {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (QCoreApplication::instance()) return nullptr;
    if (const std::string problem = displayProblem(); !problem.empty()) {
        std::fprintf(stderr, "vokarion: %s\n", problem.c_str());
        return nullptr;
    }
    static int s_argc = 0;
    static std::vector<std::string> s_args;
    static std::vector<char*> s_argv;
    for (int i = 0; i < argc && argv && argv[i]; ++i) s_args.emplace_back(argv[i]);
    if (s_args.empty()) s_args.emplace_back("vokarion");
    for (auto& arg : s_args) s_argv.push_back(arg.data());
    s_argv.push_back(nullptr);
    s_argc = static_cast<int>(s_args.size());
    // Never deleted: later toolkits in the same process use it again.
    auto* app = new QApplication(s_argc, s_argv.data());
    if (x11Probe) {
        xcb_disconnect(x11Probe);
        x11Probe = nullptr;
    }
    // The program speaks German only: Qt's own texts too (dialog buttons and
    // labels), whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto* german = new QTranslator(app);
    if (german->load(QStringLiteral("qtbase_de"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(german);
    return app;
}

// The file list's sizes and dates in German too: Qt's model writes them in
// the system's locale, whatever the translations say.
class GermanFileColumns : public QIdentityProxyModel {
  public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || (index.column() != 1 && index.column() != 3))
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale german(QLocale::German, QLocale::Germany);
        if (index.column() == 3)
            return german.toString(files->lastModified(source), "dd.MM.yyyy HH:mm");
        if (files->isDir(source)) return QString();
        return german.formattedDataSize(files->size(source), 1, QLocale::DataSizeTraditionalFormat);
    }
};

// Qt's own file dialog rather than the desktop's: it is German through Qt's
// translations and keeps the settings below on every desktop.
class FileDialog : public QFileDialog {
  public:
    FileDialog(QWidget* parent, const FileDialogSetup& setup, bool save) : QFileDialog(parent) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setWindowTitle(fromWin1252(setup.title));
        setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::AnyFile);  // a new name is fine for opening, too
        setDefaultSuffix(QString());
        // Qt takes the patterns from the label's last brackets.
        QString label = fromWin1252(setup.filterLabel);
        QString pattern = fromWin1252(setup.filterPattern);
        if (!label.endsWith(QChar(u'(') + pattern + QChar(u')')))
            label += QStringLiteral(" (") + pattern + QChar(u')');
        setNameFilter(label);
        setProxyModel(new GermanFileColumns(this));
        if (!setup.folder.empty()) setDirectory(QFile::decodeName(setup.folder.native().c_str()));
    }

    // A name in a folder that does not exist is refused here, in the dialog.
    void accept() override {
        const QStringList files = selectedFiles();
        if (files.size() == 1) {
            QFileInfo info(files.first());
            if (!info.isDir() && !info.dir().exists()) {
                QMessageBox::warning(this, windowTitle(),
                                     QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                                     "correct directory name was given.")
                                         .arg(info.absolutePath()));
                return;
            }
        }
        QFileDialog::accept();
    }
};

std::filesystem::path runFileDialog(QWidget* parent, const FileDialogSetup& setup, bool save) {
    FileDialog dialog(parent, setup, save);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return {};
    // The native bytes of the name (UTF-8 here), never through Windows-1252.
    return std::filesystem::path(QFile::encodeName(files.first()).toStdString());
}

// Centres the window with its frame on the whole screen.
void centre(QWidget* top, QSize client) {
    QWidget* owner = top->parentWidget();
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    QSize frame = client + (top->frameGeometry().size() - top->size());
    QRect area = screen->geometry();
    top->move(area.x() + (area.width() - frame.width()) / 2,
              area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace

struct QtToolkit::Impl : QObject {
    struct Window {
        WindowStyle style = WindowStyle::Main;
        QPointer<qt::TopWindow> top;
        QPointer<qt::ClientArea> client;
        QPointer<QMenuBar> menuBar;
        std::map<ShortcutKey, int> shortcuts;
        std::map<ShortcutKey, int> controlShortcuts;           // key -> control
        std::multimap<int, QPointer<QAction>> commandActions;  // menu bar items by command
    };
    struct Control {
        int window = 0;
        ControlKind kind = ControlKind::Label;
        QPointer<QWidget> widget;
        MessageHandler handler = ownHandling;
        std::string read;  // what text() gave last, for all but the input field
    };
    struct StatusBar {
        int window = 0;
        QPointer<QStatusBar> bar;
        std::vector<QPointer<QLabel>> fields;
    };
    struct Image {
        QPixmap pixmap;              // the picture, or the largest image of an icon
        std::vector<QImage> frames;  // every image of an icon file
        std::vector<int> bits;       // their colour depths
    };

    int& argc;
    char** argv;
    QApplication* app = nullptr;
    std::map<int, Window> windows;
    std::map<int, Control> controls;
    std::map<int, StatusBar> statusBars;
    std::map<int, QPointer<QMenu>> popupMenus;
    std::map<int, int> popupWindow;  // the window a popup menu was last shown for
    std::map<int, QPointer<QMenuBar>> menuBars;
    std::map<int, Image> images;
    std::map<int, QString> imageNames;  // what a screen reader says for a picture
    std::map<int, QPixmap> doubleSize;  // pictures drawn at twice the size, ratio 2
    // Menu items that show a shortcut key; the key itself is ours (eventFilter).
    QSet<QObject*> shortcutShownOnly;
    std::deque<Event> queue;
    QEventLoop* waiting = nullptr;

    Impl(int& c, char** v) : argc(c), argv(v) {}

    void post(Event event) {
        queue.push_back(std::move(event));
        if (waiting) waiting->quit();
    }

    Window* window(int id) {
        auto it = windows.find(id);
        return it == windows.end() || !it->second.top ? nullptr : &it->second;
    }
    Control* control(int id) {
        auto it = controls.find(id);
        return it == controls.end() || !it->second.widget ? nullptr : &it->second;
    }
    template <class W>
    W* widget(int id, ControlKind kind) {
        Control* c = control(id);
        return c && c->kind == kind ? static_cast<W*>(c->widget.data()) : nullptr;
    }
    QLabel* statusField(int id, int field) {
        auto it = statusBars.find(id);
        if (it == statusBars.end() || field < 0 ||
            field >= static_cast<int>(it->second.fields.size()))
            return nullptr;
        return it->second.fields[field];
    }
    void placeStatusBar(int id) {
        auto it = statusBars.find(id);
        if (it == statusBars.end()) return;
        if (Window* w = window(it->second.window)) w->client->placeStatusBar();
    }

    void contextMenu(int id, QPoint at) {
        Control* c = control(id);
        if (!c) return;
        MessageHandler handler = c->handler;  // may be replaced while it runs
        if (handler) handler(c->window, Message::ContextMenu, at.x(), at.y());
    }

    // The Menu key or Shift+F10: the menu belongs at the text cursor (below its
    // line), kept inside the field when the cursor is scrolled out of sight.
    void keyboardContextMenu(int id, QWidget* field, bool fromKey) {
        Control* c = control(id);
        if (!c) return;
        QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QPoint at = cursor.isValid() ? cursor.bottomLeft() : QPoint(0, 0);
        at.setX(std::clamp(at.x(), 0, std::max(0, field->width() - 1)));
        at.setY(std::clamp(at.y(), 0, std::max(0, field->height() - 1)));
        at = field->mapToGlobal(at);
        // One key press may come as both a key and a context-menu event (xcb
        // sends both for the Menu key); the second, right after the menu of the
        // first has closed, is the same request.
        if (keyboardMenuClosed.isValid() && keyboardMenuClosed.elapsed() < 300 &&
            keyboardMenuFromKey != fromKey)
            return;
        MessageHandler handler = c->handler;
        if (handler) handler(c->window, Message::KeyboardContextMenu, at.x(), at.y());
        keyboardMenuClosed.start();
        keyboardMenuFromKey = fromKey;
    }
    QElapsedTimer keyboardMenuClosed;
    bool keyboardMenuFromKey = false;

    // The input field that a widget belongs to (the field or a part of it).
    std::pair<int, QWidget*> inputFieldOf(QWidget* widget) {
        for (auto& [id, c] : controls) {
            if (c.kind != ControlKind::InputField || !c.widget) continue;
            if (c.widget == widget || c.widget->isAncestorOf(widget)) return {id, c.widget};
        }
        return {0, nullptr};
    }

    // Ctrl+Tab and Ctrl+Shift+Tab leave a text field, as Tab would elsewhere:
    // to the next (previous) widget of the window that takes the focus by Tab.
    static void moveFocusOutOf(QWidget* field, bool forwards) {
        QWidget* top = field->window();
        QWidget* next = field;
        for (;;) {
            next = forwards ? next->nextInFocusChain() : next->previousInFocusChain();
            if (!next || next == field) return;
            if (next->window() != top || field->isAncestorOf(next) || next->focusProxy()) continue;
            if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisibleTo(top))
                break;
        }
        next->setFocus(forwards ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }

    static QKeySequence sequence(ShortcutKey key) {
        switch (key) {
            case ShortcutKey::F5: return QKeySequence(Qt::Key_F5);
            case ShortcutKey::Enter: return QKeySequence(Qt::Key_Return);
            case ShortcutKey::Escape: return QKeySequence(Qt::Key_Escape);
            case ShortcutKey::CtrlQ: return QKeySequence(Qt::CTRL | Qt::Key_Q);
        }
        return {};
    }

    // A window's menu bar items for a command show the key of its shortcut.
    void showShortcut(Window& w, ShortcutKey key, int command) {
        auto [first, last] = w.commandActions.equal_range(command);
        for (auto it = first; it != last; ++it) {
            QAction* action = it->second;
            if (!action) continue;
            action->setShortcut(sequence(key));
            if (shortcutShownOnly.contains(action)) continue;
            shortcutShownOnly.insert(action);
            // Forgotten with the item, so that no later object at its address is taken for it.
            connect(action, &QObject::destroyed, this,
                    [this, action] { shortcutShownOnly.remove(action); });
        }
    }

    void addItems(QMenu* menu, const std::vector<MenuItem>& items, std::function<int()> window,
                  Window* bar = nullptr) {
        for (const MenuItem& item : items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(fromWin1252(item.text));
            action->setIconVisibleInMenu(false);
            int command = item.command;
            if (bar) bar->commandActions.emplace(command, action);
            connect(action, &QAction::triggered, action, [this, command, window] {
                post({EventKind::Menu, window(), command, {}});
            });
        }
    }

    // The 16-pixel picture of an image: of an icon its 16 x 16 image of the
    // highest colour depth, else the nearest one scaled.
    // On a screen scaled by 2 or more, its 32-pixel image drawn at 16 (sharp).
    QPixmap smallPixmap(int imageId, qreal ratio = 1.0) {
        auto it = images.find(imageId);
        if (it == images.end()) return {};
        const Image& image = it->second;
        const int side = ratio >= 2.0 ? 32 : 16;
        int best = -1;
        for (std::size_t i = 0; i < image.frames.size(); ++i) {
            if (image.frames[i].size() != QSize(side, side)) continue;
            if (best < 0 || image.bits[i] >= image.bits[best]) best = static_cast<int>(i);
        }
        if (best < 0 && side != 16) return smallPixmap(imageId);
        QPixmap small =
            best >= 0 ? QPixmap::fromImage(image.frames[best])
                      : image.pixmap.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        small.setDevicePixelRatio(side / 16);
        return small;
    }

    // F5 and Enter of a window with shortcuts, from whichever of its widgets
    // has the focus. Taken before the widget sees the key, also in the input
    // field, which otherwise claims Return through ShortcutOverride. Popups
    // (an open list, a menu) are windows of their own and keep their keys.
    bool eventFilter(QObject* object, QEvent* event) override {
        // A menu item only shows its key: pressed, it is the shortcut's below.
        if (event->type() == QEvent::Shortcut) return shortcutShownOnly.contains(object);
        // A context-menu request from the keyboard that the platform made itself
        // (xcb does for the Menu key): at the text cursor too.
        if (event->type() == QEvent::ContextMenu && object->isWidgetType() &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
            auto [id, field] = inputFieldOf(static_cast<QWidget*>(object));
            if (field != object) return false;  // to the field itself, as it has the focus
            event->accept();
            keyboardContextMenu(id, field, false);
            return true;
        }
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            return false;
        if (!object->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = static_cast<QWidget*>(object);
        if (fieldKey(key, target)) return true;
        const auto held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        ShortcutKey which;
        if (key->key() == Qt::Key_F5 && !held)
            which = ShortcutKey::F5;
        else if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !held)
            which = ShortcutKey::Enter;
        else if (key->key() == Qt::Key_Escape && !held)
            which = ShortcutKey::Escape;
        else if (key->key() == Qt::Key_Q && held == Qt::ControlModifier)
            which = ShortcutKey::CtrlQ;
        else
            return false;
        if (qobject_cast<QMenuBar*>(target)) return false;  // Enter opens the menu
        QWidget* top = target->window();
        if (top != QApplication::activeWindow()) return false;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return false;
        for (auto& [id, w] : windows) {
            if (w.top != top) continue;
            Event raised{EventKind::Menu, id, 0, {}};
            if (auto shortcut = w.shortcuts.find(which); shortcut != w.shortcuts.end()) {
                raised.id = shortcut->second;
            } else if (auto control = w.controlShortcuts.find(which);
                       control != w.controlShortcuts.end()) {
                raised = {EventKind::Control, id, control->second, {}};
            } else {
                return false;
            }
            key->accept();
            if (event->type() == QEvent::KeyPress) post(std::move(raised));
            return true;
        }
        return false;
    }

    // Keys of the input field itself, wherever its window is: Ctrl+Tab leaves
    // it (Tab types a tab there), the Menu key and Shift+F10 ask for its
    // context menu at the text cursor. True when the key was taken.
    bool fieldKey(QKeyEvent* key, QWidget* target) {
        const auto held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool ctrlTab = tab && (held & Qt::ControlModifier) && !(held & Qt::AltModifier);
        const bool menuKey = (key->key() == Qt::Key_Menu && !held) ||
                             (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
        if (!ctrlTab && !menuKey) return false;
        auto [id, field] = inputFieldOf(target);
        if (!field) return false;
        key->accept();
        if (key->type() != QEvent::KeyPress) return true;
        if (ctrlTab)
            moveFocusOutOf(field, key->key() == Qt::Key_Tab && !(held & Qt::ShiftModifier));
        else
            keyboardContextMenu(id, field, true);
        return true;
    }

    void releaseAll() {
        for (auto& [id, menu] : popupMenus) delete menu.data();
        popupMenus.clear();
        popupWindow.clear();
        // Owned windows first: deleting the owner takes them along.
        for (auto& [id, w] : windows)
            if (w.top && w.top->parentWidget()) delete w.top.data();
        for (auto& [id, w] : windows) delete w.top.data();
        windows.clear();
        controls.clear();
        statusBars.clear();
        menuBars.clear();
        images.clear();
        queue.clear();
    }
};

QtToolkit::QtToolkit(int& argc, char** argv) : impl_(std::make_unique<Impl>(argc, argv)) {}

QtToolkit::~QtToolkit() { release(); }

bool QtToolkit::init() {
    if (!impl_->app) {
        impl_->app = application(impl_->argc, impl_->argv);
        if (!impl_->app) return false;
        impl_->app->setQuitOnLastWindowClosed(false);
        impl_->app->installEventFilter(impl_.get());
        // The desktop entry vokarion.desktop: its name is the window's app id
        // (Wayland) and the key to its icon and name in the desktop's lists.
        QGuiApplication::setDesktopFileName(QStringLiteral("vokarion"));
        QAccessible::installFactory(qt::accessibleFactory);
        qt::installTextAreaAccessibility();  // until the one factory asks textAreaAccessible
    }
    return true;
}

void QtToolkit::release() {
    impl_->releaseAll();
    if (impl_->app) impl_->app->removeEventFilter(impl_.get());
    impl_->app = nullptr;
}

// --- Images

bool QtToolkit::addImage(int id, const image::RgbImage& picture) {
    if (!impl_->app || picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return false;
    QImage view(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                QImage::Format_RGB888);
    impl_->images[id] = {QPixmap::fromImage(view.copy()), {}, {}};
    return true;
}

bool QtToolkit::addDoubleSizeImage(int id, const image::RgbImage& picture) {
    auto it = impl_->images.find(id);
    if (!impl_->app || it == impl_->images.end() ||
        picture.width != 2 * it->second.pixmap.width() ||
        picture.height != 2 * it->second.pixmap.height() ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        return false;
    QImage view(picture.rgb.data(), picture.width, picture.height, picture.width * 3,
                QImage::Format_RGB888);
    QPixmap sharp = QPixmap::fromImage(view.copy());
    sharp.setDevicePixelRatio(2);
    impl_->doubleSize[id] = sharp;
    return true;
}

bool QtToolkit::addIconImage(int id, std::span<const std::uint8_t> icoData) {
    if (!impl_->app) return false;
    QByteArray bytes(reinterpret_cast<const char*>(icoData.data()),
                     static_cast<qsizetype>(icoData.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    Impl::Image image;
    // The decoded images no longer tell a 256-colour picture from a 32-bit one.
    const image::IconFile file = image::readIconFile(icoData);
    int count = reader.imageCount();
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage frame = reader.read();
        if (frame.isNull()) continue;
        image.frames.push_back(frame);
        image.bits.push_back(static_cast<std::size_t>(i) < file.images.size()
                                 ? image::colourDepth(file.images[i])
                                 : 0);
        if (image.pixmap.isNull() || frame.width() > image.pixmap.width())
            image.pixmap = QPixmap::fromImage(frame);
    }
    if (image.frames.empty()) return false;
    impl_->images[id] = std::move(image);
    return true;
}

// --- Windows

bool QtToolkit::openWindow(const WindowSetup& layout) {
    if (!impl_->app || impl_->window(layout.id)) return false;
    QWidget* owner = nullptr;
    if (Impl::Window* o = impl_->window(layout.owner)) owner = o->top;
    auto* top = new qt::TopWindow(owner);
    if (layout.style == WindowStyle::Dialog)
        top->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    else
        top->setWindowFlags(Qt::Window);
    top->setWindowTitle(fromWin1252(layout.title));
    auto* client = new qt::ClientArea;
    top->setCentralWidget(client);
    QSize size(layout.clientSize.width, layout.clientSize.height);
    if (layout.style == WindowStyle::Dialog)
        top->setFixedSize(size);
    else
        top->resize(size);
    int id = layout.id;
    Impl* impl = impl_.get();
    top->onCloseRequest = [impl, id] { impl->post({EventKind::Close, id, 0, {}}); };
    top->onDrop = [impl, id](DropData data) {
        impl->post({EventKind::WindowDrop, id, 0, std::move(data)});
    };
    impl_->windows[id] = {layout.style, top, client, nullptr, {}, {}, {}};
    centre(top, size);
    top->show();
    // The frame is known once shown (where the platform tells it at once).
    if (top->frameGeometry().size() != top->size()) centre(top, size);
    // Size events from here on: opening at the given size is none.
    if (layout.style == WindowStyle::Main) {
        QPointer<qt::TopWindow> guard(top);
        client->onResize = [impl, id, guard] {
            if (guard && !(guard->windowState() & Qt::WindowMinimized))
                impl->post({EventKind::Size, id, 0, {}});
        };
    }
    top->raise();
    top->activateWindow();
    return true;
}

void QtToolkit::closeWindow(int window) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    // Owned windows go along with their owner (Qt deletes them as its
    // children); their ids are forgotten too, so that they can be used again.
    std::vector<int> owned;
    for (auto& [id, other] : impl_->windows)
        if (id != window && other.top && other.top->parentWidget() == w->top) owned.push_back(id);
    for (int id : owned) closeWindow(id);
    w = impl_->window(window);
    QPointer<QWidget> owner = w->top->parentWidget();
    bool wasActive = w->top->isActiveWindow();
    std::erase_if(impl_->controls, [&](const auto& c) { return c.second.window == window; });
    std::erase_if(impl_->statusBars, [&](const auto& s) { return s.second.window == window; });
    std::erase_if(impl_->menuBars, [&](const auto& m) { return m.second == w->menuBar; });
    delete w->top.data();
    impl_->windows.erase(window);
    if (owner && wasActive) owner->activateWindow();
}

void QtToolkit::setWindowIcon(int window, std::span<const std::uint8_t> icoData) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    QByteArray bytes(reinterpret_cast<const char*>(icoData.data()),
                     static_cast<qsizetype>(icoData.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ico");
    QIcon icon;
    int count = reader.imageCount();
    for (int i = 0; i < count && reader.jumpToImage(i); ++i) {
        QImage frame = reader.read();
        if (!frame.isNull()) icon.addPixmap(QPixmap::fromImage(frame));
    }
    if (!icon.isNull()) w->top->setWindowIcon(icon);
}

Size QtToolkit::clientSize(int window) {
    Impl::Window* w = impl_->window(window);
    if (!w) return {};
    if (w->top->layout()) w->top->layout()->activate();
    return {w->client->width(), w->client->height()};
}

void QtToolkit::setMinimumClientSize(int window, Size size) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    if (w->top->layout()) w->top->layout()->activate();
    int above = w->client->y();  // the menu bar, when there is one
    w->top->setMinimumSize(size.width, size.height + above);
}

int QtToolkit::menuBarHeight() {
    for (auto& [id, w] : impl_->windows) {
        if (!w.top || !w.menuBar) continue;
        if (w.top->layout()) w.top->layout()->activate();
        return w.menuBar->height();
    }
    if (!impl_->app) return 0;
    static int height = [] {
        QMenuBar probe;
        probe.setNativeMenuBar(false);
        probe.addMenu(QStringLiteral("&?"));
        return probe.sizeHint().height();
    }();
    return height;
}

// --- Controls

bool QtToolkit::createControl(int window, const ControlSetup& layout) {
    Impl::Window* w = impl_->window(window);
    if (!w || impl_->controls.count(layout.id) || impl_->statusBars.count(layout.id)) return false;
    Impl* impl = impl_.get();
    int id = layout.id;
    auto raise = [impl, window, id] { impl->post({EventKind::Control, window, id, {}}); };
    QWidget* widget = nullptr;
    switch (layout.kind) {
        case ControlKind::InputField: {
            auto* field = new qt::InputField(w->client);
            field->onContextMenu = [impl, id](QPoint at) { impl->contextMenu(id, at); };
            field->onDrop = [impl, window, id](DropData data) {
                impl->post({EventKind::ControlDrop, window, id, std::move(data)});
            };
            widget = field;
            break;
        }
        case ControlKind::DropDownList: {
            auto* list = new qt::DropDownList(w->client);
            list->setFixedHeight(layout.rect.height);
            list->onActivity = raise;
            QObject::connect(list, &QComboBox::activated, list, raise);
            widget = list;
            break;
        }
        case ControlKind::ImageButton: {
            auto* button = new qt::ImageButton(w->client);
            QObject::connect(button, &QPushButton::clicked, button, raise);
            widget = button;
            break;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(w->client);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            label->setWordWrap(true);
            label->setText(fromWin1252Lines(layout.text));
            label->setContextMenuPolicy(Qt::PreventContextMenu);
            widget = label;
            break;
        }
        case ControlKind::LinkLabel: {
            auto* link = new qt::LinkLabel(w->client);
            link->setText(fromWin1252(layout.text));
            link->onClick = raise;
            widget = link;
            break;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(fromWin1252(layout.text), w->client);
            button->setAutoDefault(false);
            button->setContextMenuPolicy(Qt::PreventContextMenu);
            QObject::connect(button, &QPushButton::clicked, button, raise);
            widget = button;
            break;
        }
    }
    widget->setGeometry(layout.rect.x, layout.rect.y, layout.rect.width, layout.rect.height);
    widget->show();
    impl_->controls[id] = {window, layout.kind, widget, ownHandling, {}};
    return true;
}

Rect QtToolkit::geometry(int control) {
    QRect r;
    if (Impl::Control* c = impl_->control(control))
        r = c->widget->geometry();
    else if (QWidget* bar = statusBarWidget(control))
        r = bar->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void QtToolkit::setGeometry(int control, Rect rect) {
    Impl::Control* c = impl_->control(control);
    if (!c) return;
    if (c->kind == ControlKind::DropDownList) c->widget->setFixedHeight(rect.height);
    c->widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
}

const std::string& QtToolkit::text(int control) {
    static const std::string none;
    Impl::Control* c = impl_->control(control);
    if (!c) return none;
    switch (c->kind) {
        case ControlKind::InputField:
            // Converted once per change of the text, not on every read.
            return qt::Win1252Text::of(static_cast<qt::InputField*>(c->widget.data())->document())
                .text();
        case ControlKind::DropDownList: {
            auto* list = static_cast<QComboBox*>(c->widget.data());
            return c->read = qt::toWin1252(list->currentData().toString());
        }
        case ControlKind::Label:
        case ControlKind::LinkLabel:
            return c->read = qt::toWin1252Lines(static_cast<QLabel*>(c->widget.data())->text());
        case ControlKind::ImageButton:
        case ControlKind::PushButton:
            return c->read = qt::toWin1252(static_cast<QPushButton*>(c->widget.data())->text());
    }
    return none;
}

void QtToolkit::setText(int control, const std::string& text) {
    Impl::Control* c = impl_->control(control);
    if (!c) return;
    switch (c->kind) {
        case ControlKind::InputField:
            static_cast<qt::InputField*>(c->widget.data())->setPlainText(fromWin1252Lines(text));
            break;
        case ControlKind::Label:
            static_cast<QLabel*>(c->widget.data())->setText(fromWin1252Lines(text));
            break;
        case ControlKind::LinkLabel:
            static_cast<QLabel*>(c->widget.data())->setText(fromWin1252(text));
            break;
        case ControlKind::PushButton:
            static_cast<QPushButton*>(c->widget.data())->setText(fromWin1252(text));
            break;
        case ControlKind::DropDownList:  // a drop-down list has no text of its own
        case ControlKind::ImageButton: break;
    }
}

void QtToolkit::setEnabled(int control, bool enabled) {
    if (Impl::Control* c = impl_->control(control)) c->widget->setEnabled(enabled);
}

bool QtToolkit::isEnabled(int control) {
    Impl::Control* c = impl_->control(control);
    return c && c->widget->isEnabled();
}

void QtToolkit::setTooltip(int control, const std::string& tooltip) {
    if (Impl::Control* c = impl_->control(control))
        c->widget->setToolTip(fromWin1252Lines(tooltip));
}

void QtToolkit::setAccessibleText(int control, const std::string& name,
                                  const std::string& description) {
    QWidget* widget = controlWidget(control);
    if (!widget) widget = statusBarWidget(control);
    if (!widget) return;
    widget->setAccessibleName(fromWin1252Lines(name));
    widget->setAccessibleDescription(fromWin1252Lines(description));
    // On Linux Qt names a combo box by its current entry, and a screen reader
    // takes the box's own name from the label it is labelled by: a hidden one.
    if (auto* list = qobject_cast<QComboBox*>(widget); list && list->parentWidget()) {
        QLabel* label = nullptr;
        for (auto* sibling :
             list->parentWidget()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
            if (sibling->buddy() == list) label = sibling;
        if (!label) {
            label = new QLabel(list->parentWidget());
            label->setTextFormat(Qt::PlainText);
            label->hide();
            label->setBuddy(list);
        }
        label->setText(fromWin1252Lines(name));
    }
}

void QtToolkit::setImageAccessibleName(int imageId, const std::string& name) {
    impl_->imageNames[imageId] = fromWin1252Lines(name);
}

void QtToolkit::setImage(int control, int imageId) {
    auto* button = impl_->widget<qt::ImageButton>(control, ControlKind::ImageButton);
    if (!button) return;
    auto it = impl_->images.find(imageId);
    auto sharp = impl_->doubleSize.find(imageId);
    button->setPixmaps(it == impl_->images.end() ? QPixmap() : it->second.pixmap,
                       sharp == impl_->doubleSize.end() ? QPixmap() : sharp->second);
}

void QtToolkit::editCommand(int control, EditCommand command) {
    auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField);
    if (!field) return;
    switch (command) {
        case EditCommand::Cut: field->cut(); break;
        case EditCommand::Copy: field->copy(); break;
        case EditCommand::Paste: field->paste(); break;
        case EditCommand::SelectAll: field->selectAll(); break;
    }
}

// --- Drop-down lists. Each entry keeps the program's exact text as its data;
// the list shows it on one line.

int QtToolkit::comboCount(int control) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    return list ? list->count() : 0;
}

std::string QtToolkit::comboText(int control, int position) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list || position < 0 || position >= list->count()) return {};
    return qt::toWin1252(list->itemData(position).toString());
}

void QtToolkit::comboAdd(int control, const std::string& text) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list) return;
    QSignalBlocker quiet(list);
    QString entry = fromWin1252(text);
    bool wasEmpty = list->count() == 0;
    list->addItem(qt::singleLine(entry), entry);
    // Qt selects the first entry of an empty list by itself; selecting is the program's.
    if (wasEmpty) list->setCurrentIndex(-1);
}

void QtToolkit::comboRemove(int control, int position) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list || position < 0 || position >= list->count()) return;
    QSignalBlocker quiet(list);
    bool selected = list->currentIndex() == position;
    list->removeItem(position);
    // As in a Windows list: the removed selection leaves none, Qt would pick a neighbour.
    if (selected) list->setCurrentIndex(-1);
}

void QtToolkit::comboClear(int control) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list) return;
    QSignalBlocker quiet(list);
    list->clear();
}

int QtToolkit::comboSelected(int control) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    return list ? list->currentIndex() : -1;
}

void QtToolkit::comboSelect(int control, int position) {
    auto* list = impl_->widget<QComboBox>(control, ControlKind::DropDownList);
    if (!list) return;
    QSignalBlocker quiet(list);
    list->setCurrentIndex(position >= 0 && position < list->count() ? position : -1);
}

void QtToolkit::setComboDropDownHeight(int control, int height) {
    if (auto* list = impl_->widget<qt::DropDownList>(control, ControlKind::DropDownList))
        list->setPopupHeight(height);
}

MessageHandler QtToolkit::replaceMessageHandler(int control, MessageHandler handler) {
    Impl::Control* c = impl_->control(control);
    if (!c) return {};
    std::swap(c->handler, handler);
    return handler;
}

// --- Menus

bool QtToolkit::createPopupMenu(int menu, const std::vector<MenuItem>& items) {
    if (!impl_->app || impl_->popupMenus.count(menu) || impl_->menuBars.count(menu)) return false;
    auto* popup = new QMenu;
    Impl* impl = impl_.get();
    impl_->addItems(popup, items, [impl, menu] {
        auto it = impl->popupWindow.find(menu);
        return it == impl->popupWindow.end() ? 0 : it->second;
    });
    impl_->popupMenus[menu] = popup;
    return true;
}

bool QtToolkit::createMenuBar(int window, int menu, const std::vector<MenuTitle>& titles) {
    Impl::Window* w = impl_->window(window);
    if (!w || w->menuBar || impl_->popupMenus.count(menu) || impl_->menuBars.count(menu))
        return false;
    auto* bar = new QMenuBar(w->top);
    // In the window, as its client area expects; not in a desktop-wide global menu.
    bar->setNativeMenuBar(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const MenuTitle& title : titles) {
        QMenu* sub = bar->addMenu(fromWin1252(title.text));
        impl_->addItems(
            sub, title.items, [window] { return window; }, w);
    }
    // The window keeps its size; the client area below the menu bar shrinks.
    w->top->setMenuBar(bar);
    bar->show();
    if (w->top->layout()) w->top->layout()->activate();
    w->menuBar = bar;
    impl_->menuBars[menu] = bar;
    for (const auto& [key, command] : w->shortcuts) impl_->showShortcut(*w, key, command);
    return true;
}

void QtToolkit::showPopupMenu(int menu, int window, Point screenPosition) {
    auto it = impl_->popupMenus.find(menu);
    if (it == impl_->popupMenus.end() || !it->second) return;
    impl_->popupWindow[menu] = window;
    if (Impl::Window* w = impl_->window(window)) {
        w->top->raise();
        w->top->activateWindow();
    }
    it->second->exec(QPoint(screenPosition.x, screenPosition.y));
}

Point QtToolkit::cursorPosition() {
    QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

void QtToolkit::addShortcut(int window, ShortcutKey key, int command) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    w->shortcuts[key] = command;
    w->controlShortcuts.erase(key);
    impl_->showShortcut(*w, key, command);
}

void QtToolkit::addControlShortcut(int window, ShortcutKey key, int control) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    w->controlShortcuts[key] = control;
    w->shortcuts.erase(key);
}

// --- Status bar

bool QtToolkit::createStatusBar(int window, int id) {
    Impl::Window* w = impl_->window(window);
    if (!w || w->client->statusBar() || impl_->statusBars.count(id) || impl_->controls.count(id))
        return false;
    auto* bar = new qt::StatusBar(w->client);
    bar->show();
    w->client->setStatusBar(bar);
    impl_->statusBars[id] = {window, bar, {}};
    return true;
}

void QtToolkit::setStatusFields(int id, const std::vector<int>& widths) {
    auto it = impl_->statusBars.find(id);
    if (it == impl_->statusBars.end() || !it->second.bar) return;
    Impl::StatusBar& status = it->second;
    std::vector<QLabel*> fields;
    for (int width : widths) {
        auto* field = new qt::StatusField;
        field->setTextFormat(Qt::PlainText);
        field->setFixedWidth(width);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setContentsMargins(2, 0, 0, 0);  // icon and text clear of the field's edge
        field->setContextMenuPolicy(Qt::PreventContextMenu);
        fields.push_back(field);
    }
    static_cast<qt::StatusBar*>(status.bar.data())->setFields(fields);
    status.fields.assign(fields.begin(), fields.end());
    impl_->placeStatusBar(id);
}

void QtToolkit::setStatusText(int id, int field, std::string_view text, std::string_view more) {
    QLabel* label = impl_->statusField(id, field);
    if (!label) return;
    // Shown on one line; a screen reader gets the text with its breaks. Only
    // the prefix is converted: Windows-1252 is one byte per character.
    std::string prefix(text.substr(0, kStatusShown));
    prefix.append(more.substr(0, kStatusShown - prefix.size()));
    QString shown = fromWin1252Lines(prefix);
    if (text.size() + more.size() > kStatusShown) shown += QChar(0x2026);
    // The kind of the message is what a picture in another field says of it.
    QStringList kind;
    for (const auto& other : impl_->statusBars[id].fields)
        if (other && other != label && !other->pixmap().isNull() &&
            !other->accessibleName().isEmpty())
            kind << other->accessibleName();
    static_cast<qt::StatusField*>(label)->showMessage(qt::singleLine(shown), shown,
                                                      kind.join(u' '));
}

void QtToolkit::setStatusIcon(int id, int field, int imageId) {
    QLabel* label = impl_->statusField(id, field);
    if (!label) return;
    QPixmap pixmap = imageId ? impl_->smallPixmap(imageId, label->devicePixelRatioF()) : QPixmap();
    if (pixmap.isNull())
        label->clear();
    else
        label->setPixmap(pixmap);
    auto name = impl_->imageNames.find(imageId);
    label->setAccessibleName(pixmap.isNull() || name == impl_->imageNames.end() ? QString()
                                                                                : name->second);
    impl_->placeStatusBar(id);
}

// --- Drops

void QtToolkit::acceptWindowDrops(int window, DropKind kind) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    w->top->acceptedDrops |= qt::dropBit(kind);
    w->top->setAcceptDrops(w->top->acceptedDrops != 0);
}

void QtToolkit::acceptControlDrops(int control, DropKind kind) {
    if (auto* field = impl_->widget<qt::InputField>(control, ControlKind::InputField))
        field->acceptedDrops |= qt::dropBit(kind);
}

// --- Message box

void QtToolkit::messageBox(int owner, const std::string& caption, const std::string& text,
                           MessageIcon icon) {
    if (!impl_->app) return;
    QWidget* parent = QApplication::activeWindow();
    if (Impl::Window* w = impl_->window(owner)) parent = w->top;
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical : QMessageBox::Information,
                    fromWin1252(caption), fromWin1252Lines(text), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    // The icon is a picture; a screen reader tells the kind from the description.
    box.setAccessibleDescription(icon == MessageIcon::Error ? QStringLiteral("Fehler")
                                                            : QStringLiteral("Information"));
    box.exec();
}

// --- File dialogs

std::filesystem::path QtToolkit::openFileDialog(int owner, const FileDialogSetup& setup) {
    if (!impl_->app) return {};
    Impl::Window* w = impl_->window(owner);
    return runFileDialog(w ? w->top.data() : QApplication::activeWindow(), setup, false);
}

std::filesystem::path QtToolkit::saveFileDialog(int owner, const FileDialogSetup& setup) {
    if (!impl_->app) return {};
    Impl::Window* w = impl_->window(owner);
    return runFileDialog(w ? w->top.data() : QApplication::activeWindow(), setup, true);
}

// --- Events

Event QtToolkit::waitEvent() {
    while (impl_->queue.empty()) {
        // Widgets that Qt itself let go of (deleteLater) go here, between events.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QEventLoop loop;
        impl_->waiting = &loop;
        loop.exec();
        impl_->waiting = nullptr;
    }
    Event event = std::move(impl_->queue.front());
    impl_->queue.pop_front();
    return event;
}

QWidget* QtToolkit::windowWidget(int window) const {
    Impl::Window* w = impl_->window(window);
    return w ? w->top.data() : nullptr;
}

QWidget* QtToolkit::controlWidget(int control) const {
    Impl::Control* c = impl_->control(control);
    return c ? c->widget.data() : nullptr;
}

QWidget* QtToolkit::statusBarWidget(int id) const {
    auto it = impl_->statusBars.find(id);
    return it == impl_->statusBars.end() ? nullptr : it->second.bar.data();
}

std::size_t QtToolkit::pendingEvents() const { return impl_->queue.size(); }

}  // namespace vk::toolkit
