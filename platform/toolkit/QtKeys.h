#pragma once
// The program's keys on Qt: shortcuts that fire from whichever widget of their
// window has the focus, and the input field's own keys, taken before the
// widget sees them.
#include <QObject>
#include <optional>

#include "platform/toolkit/Toolkit.h"

class QKeyEvent;
class QWidget;

namespace vk::toolkit::qt {

// An event filter for the whole application. A shortcut's key fires only in
// the active window, with no modal window over it, and only with no Shift,
// Ctrl or Alt held beyond its own. Popups (an open list, a menu) are windows
// of their own and keep their keys.
class KeyPolicy : public QObject {
    Q_OBJECT
  public:
    // What the policy asks of the toolkit: the event a key raises in the
    // top-level window `top`, if it has a shortcut for it; an event of kind
    // Other takes the key and raises nothing (its menu item is greyed).
    class Shortcuts {
      public:
        virtual std::optional<Event> shortcutEvent(QWidget* top, ShortcutKey key) = 0;

      protected:
        ~Shortcuts() = default;
    };

    explicit KeyPolicy(Shortcuts& shortcuts);

  signals:
    // A shortcut was pressed.
    void raised(const Event& event);

  protected:
    bool eventFilter(QObject* object, QEvent* event) override;

  private:
    bool fieldKey(QKeyEvent* key, QWidget* target);
    bool menuBarKey(QKeyEvent* key, QWidget* target);

    Shortcuts& shortcuts_;
};

}  // namespace vk::toolkit::qt
