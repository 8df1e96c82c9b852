// Placeholders until the Qt side of these calls is built.
#include "platform/toolkit/QtToolkit.h"

namespace vk::toolkit {

void QtToolkit::setFocus(int) {}
// Returns 0 for every control, known or not, which reads the same as a cursor at the start of the
// text.
std::size_t QtToolkit::cursorOffset(int) { return 0; }
void QtToolkit::setCursorOffset(int, std::size_t) {}
void QtToolkit::setTextMarks(int, TextSpan, TextSpan) {}
void QtToolkit::setSliderRange(int, int, int) {}
// Returns 0 whatever range or value was passed before, as the setters here store nothing.
int QtToolkit::sliderValue(int) { return 0; }
void QtToolkit::setSliderValue(int, int) {}
void QtToolkit::setDefaultButton(int, int) {}
void QtToolkit::setMenuItemText(int, const std::string&) {}
void QtToolkit::setMenuItemEnabled(int, bool) {}
void QtToolkit::setMenuItemDescription(int, const std::string&) {}
void QtToolkit::postEvent(Event) {}

}  // namespace vk::toolkit
