#pragma once
// Text at the boundary between the program (Windows-1252 bytes, CR LF line
// breaks) and Qt (UTF-16). Each conversion is one pass over the text, since
// the input field may hold several megabytes.
#include <QString>
#include <string>
#include <string_view>

namespace vk::toolkit::qt {

// One character per byte.
QString fromWin1252(std::string_view text);
// As fromWin1252, with "\r\n", a lone "\r" and a lone "\n" each made '\n'
// (what Qt's edits and labels take as a line break).
QString fromWin1252Lines(std::string_view text);

// Text that a person typed, pasted or dropped: composed to NFC first, so that
// "u" followed by a combining diaeresis arrives as one "ü"; code points that
// Windows-1252 cannot hold become their best-fit stand-in (text::bestFitWin1252:
// "ő" -> "o", "→" -> "->"), '?' only where nothing fits. Every line break (paragraph and line
// separators, "\r\n", a lone "\r" or "\n") becomes "\r\n".
std::string toWin1252Lines(const QString& text);
// As toWin1252Lines, appended to `out`, for a text of '\n' line breaks and
// characters that each have a byte of their own in Windows-1252. Then the
// character at position i is the byte at i plus the breaks before it, and a
// change of the text can be made in the bytes as well. False, with `out` as
// it was, for any other text.
bool appendWin1252Exactly(QStringView text, std::string& out);
// Text that came from the program and goes back unchanged (combo entries):
// strict, so that a round trip never turns one text into another.
std::string toWin1252(const QString& text);

// For one-line display: each line break becomes one blank, a tab a blank.
QString singleLine(const QString& text);

}  // namespace vk::toolkit::qt
