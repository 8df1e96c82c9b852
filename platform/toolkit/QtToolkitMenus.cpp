// The Qt toolkit's menus and shortcuts.
#include <QLayout>

#include "platform/toolkit/QtToolkitImpl.h"

namespace vk::toolkit {

using qt::fromWin1252;

// --- Menus

bool QtToolkit::createPopupMenu(int menu, const std::vector<MenuItem>& items) {
    // A QMenu is a widget and cannot exist before the QApplication does.
    if (!impl_->app || impl_->popupMenus.count(menu) || impl_->menuBars.count(menu)) return false;
    // Made without a parent, so no window deletes it; releaseAll() does.
    auto* popup = new QMenu;
    Impl* impl = impl_.get();
    // The window is looked up when an item is chosen, since one popup can serve several windows:
    // shown for window 3 and later for 5, it reports 5.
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
    // Unlike NoContextMenu, this does not hand a right click on to the parent window.
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    for (const MenuTitle& title : titles) {
        QMenu* sub = bar->addMenu(fromWin1252(title.text));
        impl_->addItems(sub, title.items, [window] { return window; });
    }
    // The window keeps its size; the client area below the menu bar shrinks.
    w->top->setMenuBar(bar);
    bar->show();
    // Lays the window out at once; otherwise sizes read right after this call could still be those
    // without the bar.
    if (w->top->layout()) w->top->layout()->activate();
    w->menuBar = bar;
    impl_->menuBars[menu] = bar;
    return true;
}

void QtToolkit::showPopupMenu(int menu, int window, Point screenPosition) {
    auto it = impl_->popupMenus.find(menu);
    if (it == impl_->popupMenus.end() || !it->second) return;
    // Set before exec(), because a choice made in the menu reads it while exec() is still running.
    impl_->popupWindow[menu] = window;
    if (Impl::Window* w = impl_->window(window)) {
        w->top->raise();
        w->top->activateWindow();
    }
    // Blocks until the menu closes; a chosen item's event is in the queue by then.
    it->second->exec(QPoint(screenPosition.x, screenPosition.y));
}

void QtToolkit::addShortcut(int window, ShortcutKey key, int command) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    w->shortcuts[key] = command;
    w->controlShortcuts.erase(key);
}

void QtToolkit::addControlShortcut(int window, ShortcutKey key, int control) {
    Impl::Window* w = impl_->window(window);
    if (!w) return;
    w->controlShortcuts[key] = control;
    // shortcutEvent() looks at commands first, so a command left on this key would hide the
    // control.
    w->shortcuts.erase(key);
}

void QtToolkit::setMenuItemText(int command, const std::string& text) {
    const QString shown = fromWin1252(text);
    // Reaches every existing item of the command, in popups and menu bars alike. The text is not
    // remembered for items made later.
    impl_->forItems(command, [&](QAction* action) { action->setText(shown); });
}

void QtToolkit::setMenuItemEnabled(int command, bool enabled) {
    if (command == 0) return;
    // Kept besides the items themselves, for addItems() and for the check in shortcutEvent().
    impl_->itemEnabled[command] = enabled;
    impl_->forItems(command, [&](QAction* action) { action->setEnabled(enabled); });
}

void QtToolkit::setMenuItemDescription(int command, const std::string& description) {
    if (command == 0) return;
    const QString said = qt::fromWin1252Lines(description);
    impl_->itemDescription[command] = said;
    impl_->forItems(command, [&](QAction* action) { qt::setMenuItemDescription(action, said); });
}

}  // namespace vk::toolkit
