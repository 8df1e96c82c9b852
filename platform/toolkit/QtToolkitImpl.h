#pragma once
// What the Qt toolkit keeps of its windows, controls, menus and pictures, and
// the queue of events the program has yet to take: shared by the toolkit's
// source files, seen by nothing else.
#include <QAction>
#include <QEventLoop>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QStatusBar>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/toolkit/QtAccessible.h"
#include "platform/toolkit/QtControls.h"
#include "platform/toolkit/QtImages.h"
#include "platform/toolkit/QtKeys.h"
#include "platform/toolkit/QtGlobalKey.h"
#include "platform/toolkit/QtRemote.h"
#include "platform/toolkit/QtText.h"
#include "platform/toolkit/QtToolkit.h"

namespace vk::toolkit {

struct QtToolkit::Impl : QObject, qt::KeyPolicy::Shortcuts {
    struct Window {
        WindowStyle style = WindowStyle::Main;
        QPointer<qt::TopWindow> top;
        QPointer<qt::ClientArea> client;
        QPointer<QMenuBar> menuBar;
        std::map<ShortcutKey, int> shortcuts;
        std::map<ShortcutKey, int> controlShortcuts;  // key -> control
    };
    struct Control {
        int window = 0;
        ControlKind kind = ControlKind::Label;
        QPointer<QWidget> widget;
        ContextMenuHandler contextMenu;  // an input field's
        std::string read;                // what text() gave last, for all but the input field
    };
    struct StatusBar {
        int window = 0;
        QPointer<QStatusBar> bar;
        std::vector<QPointer<QLabel>> fields;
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
    // Every menu's item for a command, and what the program set of it by the
    // command (also for items made later).
    std::multimap<int, QPointer<QAction>> menuItems;
    std::map<int, bool> itemEnabled;
    std::map<int, QString> itemDescription;
    std::map<int, qt::Picture> images;
    std::map<int, QString> imageNames;  // what a screen reader says for a picture
    std::map<int, QPixmap> doubleSize;  // pictures drawn at twice the size, ratio 2
    qt::KeyPolicy keys{*this};
    std::deque<Event> queue;
    qt::RemoteService* remote = nullptr;  // the session bus's requests, once served
    std::unique_ptr<qt::GlobalKey> globalKey;  // the desktop's key for the selection
    QEventLoop* waiting = nullptr;

    Impl(int& c, char** v) : argc(c), argv(v) {
        connect(&keys, &qt::KeyPolicy::raised, this, &Impl::post);
    }

    void post(const Event& event) {
        queue.push_back(event);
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

    void contextMenu(int id, QPoint at, bool fromKeyboard) {
        Control* c = control(id);
        if (!c) return;
        ContextMenuHandler handler = c->contextMenu;  // may be replaced while it runs
        if (handler) handler({at.x(), at.y()}, fromKeyboard);
    }

    std::optional<Event> shortcutEvent(QWidget* top, ShortcutKey key) override {
        for (auto& [id, w] : windows) {
            if (w.top != top) continue;
            if (auto shortcut = w.shortcuts.find(key); shortcut != w.shortcuts.end()) {
                if (!commandEnabled(shortcut->second)) return Event{EventKind::Other, id, 0, {}};
                return Event{EventKind::Menu, id, shortcut->second, {}};
            }
            if (auto control = w.controlShortcuts.find(key); control != w.controlShortcuts.end())
                return Event{EventKind::Control, id, control->second, {}};
            return std::nullopt;
        }
        return std::nullopt;
    }

    bool commandEnabled(int command) const {
        auto it = itemEnabled.find(command);
        return it == itemEnabled.end() || it->second;
    }
    template <class F>
    void forItems(int command, F apply) {
        auto [from, to] = menuItems.equal_range(command);
        for (auto it = from; it != to; ++it)
            if (it->second) apply(it->second.data());
    }

    // A window's menu bar items for a command show the key of its shortcut.
    // No item shows a shortcut key: the keys are the key policy's alone.
    void addItems(QMenu* menu, const std::vector<MenuItem>& items, std::function<int()> window) {
        qt::letKeysReachGreyedItems(menu);
        for (const MenuItem& item : items) {
            if (item.command == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(qt::fromWin1252(item.text));
            action->setIconVisibleInMenu(false);
            int command = item.command;
            qt::markMenuItem(action);
            menuItems.emplace(command, action);
            action->setEnabled(commandEnabled(command));
            if (auto d = itemDescription.find(command); d != itemDescription.end())
                qt::setMenuItemDescription(action, d->second);
            connect(action, &QAction::triggered, action, [this, command, window] {
                post({EventKind::Menu, window(), command, {}});
            });
        }
    }

    QPixmap smallPixmap(int imageId, qreal ratio) {
        auto it = images.find(imageId);
        return it == images.end() ? QPixmap() : qt::smallPixmap(it->second, ratio);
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
        menuItems.clear();
        itemEnabled.clear();
        itemDescription.clear();
        images.clear();
        queue.clear();
    }
};

}  // namespace vk::toolkit
