#pragma once
// The pixel layout of the program's windows, in one place. Positions are in
// the client area, below the menu bar.

#include "platform/toolkit/Toolkit.h"

namespace vk::ui::layout {

// Main window.
inline constexpr toolkit::Size kClientSize{425, 460};
// Every control starts this far from the left edge.
inline constexpr int kLeft = 5;
// A full-width control is this much narrower than the client area.
inline constexpr int kWidthMargin = 12;
inline constexpr int kFullWidth = kClientSize.width - kWidthMargin;

inline constexpr toolkit::Rect kInputField{kLeft, 10, kFullWidth, 315};
// The gap kept between the input field and the template box when resizing.
inline constexpr int kInputToBox = 5;

// The template box is as wide as the input field measures once created.
inline constexpr int kTemplateBoxTop = 330;
inline constexpr int kTemplateBoxHeight = 20;
inline constexpr int kTemplateDropDownHeight = 350;
// The gap kept between the template box and the buttons when resizing.
inline constexpr int kBoxToButtons = 5;

// The speak and stop buttons, 3 pixels larger than their pictures.
inline constexpr int kButtonTop = 360;
inline constexpr int kButtonHeight = 53;
inline constexpr toolkit::Rect kSpeakButton{kLeft, kButtonTop, 193, kButtonHeight};
inline constexpr toolkit::Rect kStopButton{200, kButtonTop, 220, kButtonHeight};
// The space kept between the buttons and the status bar when resizing.
inline constexpr int kButtonsToStatusBar = 30;

// The status bar's icon field; the message field takes the rest.
inline constexpr int kStatusIconWidth = 20;

// Added to the heights of the template box, a button, the status bar and
// the menu bar for the main window's minimum client height.
inline constexpr int kMinimumHeightExtra = 135;

// Information window.
inline constexpr toolkit::Size kInfoClientSize{300, 160};
inline constexpr int kInfoWidth = 290;
inline constexpr toolkit::Rect kInfoText{kLeft, 5, kInfoWidth, 60};
// The links, one below the other.
inline constexpr int kInfoFirstLinkTop = 68;
inline constexpr int kInfoLinkSpacing = 18;
inline constexpr int kInfoLinkHeight = 15;
inline constexpr toolkit::Rect kInfoOkButton{kLeft, 129, 80, 25};

}  // namespace vk::ui::layout
