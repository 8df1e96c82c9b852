#pragma once
// The program's own main window on a toolkit, as start-up builds it: the four
// pictures, the context menu, then the window. Gives the template box's state.
#include "ids/Ids.h"
#include "platform/image/PngImage.h"
#include "platform/toolkit/Toolkit.h"
#include "resources/Resources.h"
#include "templates/Templates.h"
#include "ui/MainWindow.h"

namespace vk::testing {

inline templates::TemplateState BuildProgramWindow(toolkit::Toolkit& tk) {
    tk.addImage(ids::kImageSpeak, image::decodePng(resources::speakButtonPng()).image);
    tk.addImage(ids::kImageStop, image::decodePng(resources::stopButtonPng()).image);
    tk.addIconImage(ids::kImageWarning, resources::warningIcon());
    tk.addIconImage(ids::kImageReport, resources::reportIcon());
    ui::CreateContextMenu(tk);
    templates::TemplateState templateBox;
    ui::CreateMainWindow(tk, templateBox);
    return templateBox;
}

}  // namespace vk::testing
