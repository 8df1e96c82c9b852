#pragma once
// What a screen reader sees of the program's own widgets where Qt's own
// accessible interfaces do not cover them: status fields, link labels and the
// input field's text area; and what it announces for a widget.
#include <QString>

class QAction;
class QMenu;
class QWidget;

namespace vk::toolkit::qt {

// Installs the one factory of those interfaces with Qt; once per process.
void installAccessibility();

// The name and description a screen reader announces for the widget.
void setAccessibleText(QWidget* widget, const QString& name, const QString& description);

// A menu item of the program's: a screen reader sees it through our own
// interface, which also gives its description (Qt's gives none).
void markMenuItem(QAction* action);
// The keyboard stops on the menu's greyed items too, so that a screen reader
// reads them with their description (the reason they are greyed).
void letKeysReachGreyedItems(QMenu* menu);
// What a screen reader says of the item besides its name; also its tooltip.
void setMenuItemDescription(QAction* action, const QString& description);

}  // namespace vk::toolkit::qt
