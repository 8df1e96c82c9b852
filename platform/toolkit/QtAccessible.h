#pragma once
// What a screen reader sees of the program's own widgets where Qt's own
// accessible interfaces do not cover them: status fields, link labels and the
// input field's text area; and what it announces for a widget.
#include <QString>

class QWidget;

namespace vk::toolkit::qt {

// Installs the one factory of those interfaces with Qt; once per process.
void installAccessibility();

// The name and description a screen reader announces for the widget.
void setAccessibleText(QWidget* widget, const QString& name, const QString& description);

}  // namespace vk::toolkit::qt
