#pragma once
// The warning for a file that could not be saved, with the reason in German.
#include <string>
#include <string_view>

#include "platform/toolkit/Toolkit.h"

namespace vk::status {

// The reason for an errno value of a failed save, in German (Windows-1252).
std::string SaveFailureReason(int error);

// WarnStatus with `message` (ending in ": ") followed by the reason.
void WarnSaveFailed(toolkit::Toolkit& toolkit, std::string_view message, int error);

}  // namespace vk::status
