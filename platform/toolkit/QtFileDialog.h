#pragma once
// The toolkit's modal file dialogs.
#include <filesystem>

#include "platform/toolkit/Toolkit.h"

class QWidget;

namespace vk::toolkit::qt {

// Shows an open-file (save false) or save-file dialog over `parent`; the full
// native path of the chosen file, or an empty path when it was cancelled.
std::filesystem::path runFileDialog(QWidget* parent, const FileDialogSetup& setup, bool save);

}  // namespace vk::toolkit::qt
