#pragma once
#include "platform/toolkit/Toolkit.h"
#include "templates/Templates.h"

namespace vk::ui {

// Builds kContextMenu (before the main window exists).
void CreateContextMenu(toolkit::Toolkit& toolkit);

// Builds kMainWindow with its controls, menu bar, shortcuts, status bar, default
// templates (counted in `templateBox`), minimum size and drop targets.
void CreateMainWindow(toolkit::Toolkit& toolkit, templates::TemplateState& templateBox);

// Fits the controls to the main window's current size.
void ResizeMainWindow(toolkit::Toolkit& toolkit);

// The input field's context-menu handler: opens the context menu at the
// mouse pointer, or at the text cursor when it was asked for from the keyboard.
class InputFieldHook {
  public:
    void install(toolkit::Toolkit& toolkit);
    void operator()(toolkit::Point screenPosition, bool fromKeyboard);

  private:
    toolkit::Toolkit* toolkit_ = nullptr;
};

}  // namespace vk::ui
