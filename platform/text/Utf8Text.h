#pragma once
// Text files from Linux desktops are mostly UTF-8; the program keeps
// Windows-1252. These tell such a file apart and bring it into the code page.
#include <string>
#include <string_view>

namespace vk::text {

// True for bytes that begin with the UTF-8 byte-order mark, or that are valid
// UTF-8 holding at least one multi-byte sequence. Pure ASCII is false: it reads
// the same either way.
bool isUtf8Text(std::string_view bytes);

// UTF-8 to Windows-1252: a leading byte-order mark dropped, the text composed
// to NFC (so "u" with a combining diaeresis becomes one "ü"), every character
// that the code page cannot hold made its best-fit stand-in (bestFitWin1252:
// "ő" -> "o", "→" -> "->"), and an ill-formed sequence "?". The one place
// where that conversion is decided.
std::string utf8TextToWin1252(std::string_view utf8);

}  // namespace vk::text
