#pragma once
#include <functional>

#include "platform/toolkit/Toolkit.h"

namespace vk::ui {

// Takes the events the program posted to itself (speech, audio files) and
// the requests of other starts (Remote) while a window of its own runs the
// event loop, so that none of them is lost.
using PostedHandler = std::function<void(const toolkit::Event& event)>;

}  // namespace vk::ui
