#pragma once
#include <cstdint>

#include "platform/toolkit/Toolkit.h"
#include "templates/Templates.h"

namespace vk::ui {

// Builds kContextMenu (before the main window exists).
void CreateContextMenu(toolkit::Toolkit& toolkit);

// Builds kMainWindow with its controls, menu bar, shortcuts, status bar, default
// templates (counted in `templateBox`), minimum size and drop targets. Always
// returns 0.
int CreateMainWindow(toolkit::Toolkit& toolkit, templates::TemplateState& templateBox);

// Fits the controls to the main window's current size. Always returns 0.
int ResizeMainWindow(toolkit::Toolkit& toolkit);

// The input field's message handler: opens the context menu at the mouse
// pointer on a context-menu request (at the text cursor when it came from the
// keyboard) and passes every message on to the handler it replaced.
class InputFieldHook {
  public:
    void install(toolkit::Toolkit& toolkit);
    std::intptr_t operator()(int window, toolkit::Message message, std::intptr_t a,
                             std::intptr_t b);

  private:
    toolkit::Toolkit* toolkit_ = nullptr;
    toolkit::MessageHandler previous_;
};

}  // namespace vk::ui
