#include "platform/toolkit/QtKeys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "platform/toolkit/QtControls.h"

namespace vk::toolkit::qt {
namespace {

// The input field that a widget belongs to (the field or a part of it in the
// same window).
InputField* inputFieldOf(QWidget* widget) {
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget())
        if (auto* field = qobject_cast<InputField*>(widget)) return field;
    return nullptr;
}

// Ctrl+Tab and Ctrl+Shift+Tab leave a text field, as Tab would elsewhere:
// to the next (previous) widget of the window that takes the focus by Tab.
void moveFocusOutOf(QWidget* field, bool forwards) {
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

}  // namespace

KeyPolicy::KeyPolicy(Shortcuts& shortcuts) : shortcuts_(shortcuts) {}

// F5 and Enter of a window with shortcuts, from whichever of its widgets has
// the focus. Taken before the widget sees the key, also in the input field,
// which otherwise claims Return through ShortcutOverride.
bool KeyPolicy::eventFilter(QObject* object, QEvent* event) {
    // A context-menu request from the keyboard that the platform made itself
    // (xcb does for the Menu key): at the text cursor too.
    if (event->type() == QEvent::ContextMenu &&
        static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
        // To the field itself, as it has the focus.
        auto* field = qobject_cast<InputField*>(object);
        if (!field) return false;
        event->accept();
        field->requestKeyboardContextMenu(false);
        return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!object->isWidgetType()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    auto* target = static_cast<QWidget*>(object);
    if (fieldKey(key, target)) return true;
    if (menuBarKey(key, target)) return true;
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
    else if (key->key() == Qt::Key_F6 && !held)
        which = ShortcutKey::F6;
    else if (key->key() == Qt::Key_F5 && held == Qt::ShiftModifier)
        which = ShortcutKey::ShiftF5;
    else if (key->key() == Qt::Key_S && held == (Qt::ControlModifier | Qt::ShiftModifier))
        which = ShortcutKey::CtrlShiftS;
    else if (key->key() == Qt::Key_F8 && !held)
        which = ShortcutKey::F8;
    else
        return false;
    if (qobject_cast<QMenuBar*>(target)) return false;  // Enter opens the menu
    QWidget* top = target->window();
    if (top != QApplication::activeWindow()) return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return false;
    std::optional<Event> shortcut = shortcuts_.shortcutEvent(top, which);
    if (!shortcut) return false;
    key->accept();
    // Kind Other: the key is the window's, but its command is greyed now.
    if (event->type() == QEvent::KeyPress && shortcut->kind != EventKind::Other)
        emit raised(*shortcut);
    return true;
}

// F10 opens the first menu of the active window's menu bar, as on GNOME and
// KDE. Shift+F10 stays the context menu's.
bool KeyPolicy::menuBarKey(QKeyEvent* key, QWidget* target) {
    if (key->key() != Qt::Key_F10 || (key->modifiers() & ~Qt::KeypadModifier)) return false;
    QWidget* top = target->window();
    if (top != QApplication::activeWindow()) return false;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != top) return false;
    auto* bar = top->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    if (!bar || !bar->isVisible() || bar->actions().isEmpty()) return false;
    key->accept();
    if (key->type() == QEvent::KeyPress && !key->isAutoRepeat())
        bar->setActiveAction(bar->actions().first());
    return true;
}

// Keys of the input field itself, wherever its window is: Ctrl+Tab leaves it
// (Tab types a tab there), the Menu key and Shift+F10 ask for its context menu
// at the text cursor. True when the key was taken.
bool KeyPolicy::fieldKey(QKeyEvent* key, QWidget* target) {
    const auto held =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    const bool ctrlTab = tab && (held & Qt::ControlModifier) && !(held & Qt::AltModifier);
    const bool menuKey = (key->key() == Qt::Key_Menu && !held) ||
                         (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier);
    if (!ctrlTab && !menuKey) return false;
    InputField* field = inputFieldOf(target);
    if (!field) return false;
    key->accept();
    if (key->type() != QEvent::KeyPress) return true;
    if (ctrlTab)
        moveFocusOutOf(field, key->key() == Qt::Key_Tab && !(held & Qt::ShiftModifier));
    else
        field->requestKeyboardContextMenu(true);
    return true;
}

}  // namespace vk::toolkit::qt
