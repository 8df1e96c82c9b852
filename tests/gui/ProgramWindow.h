#pragma once
// The program's own main window on a toolkit, as start-up builds it: the four
// pictures, the context menu, then the window.
#include "ids/Ids.h"
#include "platform/image/PngImage.h"
#include "platform/toolkit/Toolkit.h"
#include "resources/Resources.h"
#include "ui/MainWindow.h"

namespace vk::testing {

inline void BuildProgramWindow(toolkit::Toolkit& tk) {
    tk.addImage(ids::kImageSpeak, image::decodePng(resources::speakButtonPng()).image);
    tk.addImage(ids::kImageStop, image::decodePng(resources::stopButtonPng()).image);
    tk.addIconImage(ids::kImageWarning, resources::warningIcon());
    tk.addIconImage(ids::kImageReport, resources::reportIcon());
    ui::CreateContextMenu(tk);
    ui::CreateMainWindow(tk);
}

}  // namespace vk::testing
