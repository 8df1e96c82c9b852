#pragma once
// Every window, control, menu, command and image is addressed by one of these
// numbers; the event loop dispatches on them.

namespace vk::ids {

// Windows
inline constexpr int kMainWindow = 0;
inline constexpr int kInformationWindow = 1;
inline constexpr int kVoiceWindow = 2;

// Controls of the main window
inline constexpr int kInputField = 1;
inline constexpr int kTemplateBox = 2;
inline constexpr int kSpeakButton = 3;
inline constexpr int kStopButton = 4;
inline constexpr int kStatusBar = 9;

// Controls of the information window
inline constexpr int kInfoOkButton = 31;
inline constexpr int kInfoText = 32;
inline constexpr int kInfoLinkVoicePackage = 33;
inline constexpr int kInfoLinkHomepage = 34;
inline constexpr int kInfoLinkSupport = 35;

// Controls of the voice window ("Stimme und Tempo"), in reading order
inline constexpr int kVoiceLabel = 60;
inline constexpr int kVoiceList = 61;
inline constexpr int kVoiceRateLabel = 62;
inline constexpr int kVoiceRateSlider = 63;
inline constexpr int kVoiceRateValue = 64;
inline constexpr int kVoicePitchLabel = 65;
inline constexpr int kVoicePitchSlider = 66;
inline constexpr int kVoicePitchValue = 67;
inline constexpr int kVoiceVolumeLabel = 68;
inline constexpr int kVoiceVolumeSlider = 69;
inline constexpr int kVoiceVolumeValue = 70;
inline constexpr int kVoiceProbeButton = 71;
inline constexpr int kVoiceOkButton = 72;
inline constexpr int kVoiceCancelButton = 73;
inline constexpr int kVoiceKeyLabel = 74;
inline constexpr int kVoiceKeyList = 75;

// Menus
inline constexpr int kMenuBar = 10;
inline constexpr int kContextMenu = 11;

// Commands (menu items and shortcuts)
inline constexpr int kCmdQuit = 12;
inline constexpr int kCmdOpenTextFile = 13;
inline constexpr int kCmdInformation = 14;
inline constexpr int kCmdDeleteAllTemplates = 15;
inline constexpr int kCmdAddTemplate = 16;
inline constexpr int kCmdClearInput = 17;
inline constexpr int kCmdDeleteTemplate = 18;
inline constexpr int kCmdSpeak = 19;
inline constexpr int kCmdSaveInput = 20;
inline constexpr int kCtxClearInput = 21;
inline constexpr int kCtxSpeak = 22;
inline constexpr int kCtxAddTemplate = 23;
inline constexpr int kCtxCut = 24;
inline constexpr int kCtxCopy = 25;
inline constexpr int kCtxPaste = 26;
inline constexpr int kCtxSelectAll = 27;
inline constexpr int kCmdKeywords = 28;
inline constexpr int kCmdSpeakEnter = 29;
// The speech menu
inline constexpr int kCmdPauseResume = 40;
inline constexpr int kCmdSpeakFromCursor = 41;
inline constexpr int kCmdStopSpeech = 42;
inline constexpr int kCmdSaveAudio = 43;
inline constexpr int kCmdVoiceSettings = 44;
inline constexpr int kCmdSpeakClipboard = 45;

// Events the program posts to itself from other threads (their values in
// brackets): what the speech library tells as the audio is heard (text,
// offset, length), how far speech into an audio file has come (done,
// total; result), and how far a document has been read (percent; -).
inline constexpr int kPostSpeechWord = 50;
inline constexpr int kPostSpeechSentence = 51;
inline constexpr int kPostSpeechEnd = 52;
inline constexpr int kPostAudioProgress = 53;
inline constexpr int kPostAudioDone = 54;
inline constexpr int kPostDocumentProgress = 55;
inline constexpr int kPostDocumentDone = 56;

// Images
inline constexpr int kImageSpeak = 5;
inline constexpr int kImageStop = 6;
inline constexpr int kImageWarning = 7;
inline constexpr int kImageReport = 8;

}  // namespace vk::ids
