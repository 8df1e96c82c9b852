#pragma once
// A key of the whole desktop on X11: grabbed on the root window through xcb,
// so that it reaches the program whichever window has the focus.
#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/toolkit/Toolkit.h"

namespace vk::toolkit::qt {

class GlobalKey : public QAbstractNativeEventFilter {
  public:
    explicit GlobalKey(std::function<void()> pressed) : pressed_(std::move(pressed)) {}
    ~GlobalKey() override;

    // Grabs the key ("Ctrl+Alt+V": modifiers Ctrl, Alt, Shift, Meta and one
    // letter, digit or F1-F12), in place of one grabbed before.
    KeyGrab grab(const std::string& key);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void release();

    std::function<void()> pressed_;
    std::uint8_t keycode_ = 0;
    std::uint16_t modifiers_ = 0;
    bool grabbed_ = false;
};

}  // namespace vk::toolkit::qt
