#pragma once
// Text files from Linux desktops are mostly UTF-8; the program keeps
// Windows-1252. These tell such a file apart and bring it into the code page.
#include <string>
#include <string_view>

namespace vk::text {

// Whether a text file's bytes are read as UTF-8 (utf8TextToWin1252) rather
// than taken as Windows-1252: valid UTF-8 with a multi-byte sequence (pure
// ASCII reads the same either way), or valid
// UTF-8 after a byte-order mark (where a last character that the file's end
// cuts short still counts when it is plainly UTF-8: after an earlier
// multi-byte character, or a Latin-1 letter's lead byte 0xC2 or 0xC3). A mark
// alone does not decide it: one before
// bytes that are no UTF-8 (a Windows-1252 text that an editor or a script gave
// a mark) would otherwise turn every umlaut into "?". The mark itself is never
// part of the text.
bool readsAsUtf8(std::string_view bytes);

// UTF-8 to Windows-1252: a leading byte-order mark dropped, the text composed
// to NFC (so "u" with a combining diaeresis becomes one "ü"), every character
// that the code page cannot hold made its best-fit stand-in (bestFitWin1252:
// "ő" -> "o", "→" -> "->"), and an ill-formed sequence "?". The one place
// where that conversion is decided.
std::string utf8TextToWin1252(std::string_view utf8);

}  // namespace vk::text
