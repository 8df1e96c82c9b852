#pragma once
// What a window manager is told of a fixed-size dialog beyond Qt's own hints.
class QWidget;

namespace vk::toolkit::qt {

// On X11: Motif hints that offer moving and closing only, with a title, a
// system menu and a border, and no resize handle: Qt offers resizing there
// even for a window of fixed size, and some window managers then show a
// maximise button. To be called once the window exists on the display, and
// again whenever its flags change. Elsewhere it does nothing.
void offerMoveAndCloseOnly(QWidget* top);

}  // namespace vk::toolkit::qt
