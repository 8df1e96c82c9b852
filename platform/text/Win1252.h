#pragma once
// Windows-1252 is the program's one text encoding; Unicode appears only at the
// toolkit boundary and inside the speech library.
#include <string>
#include <string_view>

namespace vk::text {

// The Unicode code point of a Windows-1252 byte. The five bytes that the code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control
// characters of the same number.
char32_t win1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or '?' when the code page cannot hold it.
unsigned char unicodeToWin1252(char32_t codePoint);

// What stands for a code point in Windows-1252, as Windows' best-fit conversion
// to the code page gives it: its own byte where the code page holds it; else a
// letter with a mark the code page lacks keeps its base letter ("\u0151" -> "o",
// "\u0141" -> "L"), compatibility forms their plain letters ("\uFB01" -> "fi"),
// common symbols a readable stand-in ("\u2192" -> "->", "\u2248" -> "~"),
// invisible format characters and lone combining marks nothing; "?" where
// nothing fits. For text that people give the program, to be read aloud.
std::string_view bestFitWin1252(char32_t codePoint);

// Whole texts, between Windows-1252 bytes and UTF-8. Invalid UTF-8 sequences
// count as characters that Windows-1252 cannot hold.
std::string win1252ToUtf8(std::string_view text);
std::string utf8ToWin1252(std::string_view utf8);
// As utf8ToWin1252, with each character made by bestFitWin1252 (an invalid
// sequence still "?"); not composed to NFC first.
std::string utf8ToWin1252BestFit(std::string_view utf8);

}  // namespace vk::text
