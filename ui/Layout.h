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

// Voice window ("Stimme und Tempo"): a row for the voice list, one for each
// slider (its name, the slider, its number), one for the desktop's key, and
// the buttons.
inline constexpr toolkit::Size kVoiceClientSize{320, 207};
inline constexpr int kVoiceNameWidth = 80;
inline constexpr int kVoiceControlLeft = kLeft + kVoiceNameWidth + 5;
inline constexpr int kVoiceSliderWidth = 180;
inline constexpr int kVoiceNumberLeft = kVoiceControlLeft + kVoiceSliderWidth + 5;
inline constexpr int kVoiceNumberWidth = 40;
inline constexpr int kVoiceRowHeight = 24;
inline constexpr int kVoiceFirstRowTop = 10;
inline constexpr int kVoiceRowSpacing = 32;
inline constexpr int kVoiceListDropDownHeight = 150;
inline constexpr int kVoiceButtonTop = 174;
inline constexpr int kVoiceButtonWidth = 95;
inline constexpr int kVoiceButtonHeight = 25;
inline constexpr int kVoiceButtonSpacing = 105;

}  // namespace vk::ui::layout
