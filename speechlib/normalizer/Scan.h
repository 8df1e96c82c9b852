#pragma once
// The scanning core of the German normaliser: positions in the text, letters, blanks, words
// before and after a position, and where a sentence ends. Every pattern is built from these.
// They run at nearly every byte, so they stay inline here.
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/text/Utf8Decode.h"

namespace vk::speechlib::normalizer {

using Text = std::string_view;

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

inline bool isAsciiLetter(char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
}

inline bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// The literals are a few bytes long: a loop beats a call to memcmp.
inline bool startsWith(Text s, std::size_t i, Text literal) {
    if (i > s.size() || s.size() - i < literal.size()) return false;
    for (std::size_t k = 0; k < literal.size(); ++k)
        if (s[i + k] != literal[k]) return false;
    return true;
}

inline unsigned digitValue(Text s, std::size_t begin, std::size_t end) {
    unsigned value = 0;
    for (std::size_t i = begin; i < end; ++i) value = value * 10 + unsigned(s[i] - '0');
    return value;
}

inline std::size_t digitsEnd(Text s, std::size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

// --- Characters --------------------------------------------------------------------------

// The character that starts at i (i < s.size()).
inline char32_t codePointAt(Text s, std::size_t i) {
    const auto* begin = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned char* p = begin + i;
    bool ok = true;
    return text::decodeUtf8One(p, begin + s.size(), ok);
}

// The character that ends just before i (i > 0): decoded from the lead byte at most three
// continuation bytes back.
inline char32_t codePointBefore(Text s, std::size_t i) {
    std::size_t j = i - 1;
    for (int back = 0; back < 3 && j > 0 && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80;
         ++back)
        --j;
    return codePointAt(s, j);
}

// Letters of the scripts a German text meets, and combining marks, which belong to the letter
// before them ("u" + U+0308).
inline bool isLetter(char32_t c) {
    if (c < 0x80) return isAsciiLetter(static_cast<char>(c));
    return (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) || (c >= 0x300 && c <= 0x52F) ||
           (c >= 0x1E00 && c <= 0x1EFF);
}

inline bool isWordChar(char32_t c) { return (c >= '0' && c <= '9') || isLetter(c); }

inline bool letterAt(Text s, std::size_t i) { return i < s.size() && isLetter(codePointAt(s, i)); }
inline bool wordCharAt(Text s, std::size_t i) {
    return i < s.size() && isWordChar(codePointAt(s, i));
}
inline bool letterBefore(Text s, std::size_t i) { return i > 0 && isLetter(codePointBefore(s, i)); }
inline bool wordCharBefore(Text s, std::size_t i) {
    return i > 0 && isWordChar(codePointBefore(s, i));
}

inline bool upperAt(Text s, std::size_t i) {
    if (i >= s.size()) return false;
    const char32_t c = codePointAt(s, i);
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}

// A word that ends here: "Uhr" but not "Uhrzeit".
inline bool wordAt(Text s, std::size_t i, Text word) {
    return startsWith(s, i, word) && !letterAt(s, i + word.size());
}

// --- Blanks and line breaks --------------------------------------------------------------

// Blanks inside a pattern: space, tab and the no-break spaces; never a line break.
inline std::size_t blankLengthAt(Text s, std::size_t i) {
    if (i >= s.size()) return 0;
    if (s[i] == ' ' || s[i] == '\t') return 1;
    if (startsWith(s, i, "\u00A0")) return 2;
    if (startsWith(s, i, "\u202F") || startsWith(s, i, "\u2009")) return 3;
    return 0;
}

inline std::size_t skipBlanks(Text s, std::size_t i) {
    while (std::size_t length = blankLengthAt(s, i)) i += length;
    return i;
}

inline std::size_t skipBlanksBack(Text s, std::size_t i) {
    for (;;) {
        if (i >= 1 && (s[i - 1] == ' ' || s[i - 1] == '\t')) {
            i -= 1;
        } else if (i >= 2 && startsWith(s, i - 2, "\u00A0")) {
            i -= 2;
        } else if (i >= 3 && (startsWith(s, i - 3, "\u202F") || startsWith(s, i - 3, "\u2009"))) {
            i -= 3;
        } else {
            return i;
        }
    }
}

inline bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// A dash between two numbers: "-" or "–", glued or with blanks on both sides. Its end, or 0.
inline std::size_t rangeDashEnd(Text s, std::size_t i) {
    if (startsWith(s, i, "-")) return i + 1;
    if (startsWith(s, i, "\u2013")) return i + 3;
    const std::size_t p = skipBlanks(s, i);
    const std::size_t dash = startsWith(s, p, "\u2013") ? 3 : startsWith(s, p, "-") ? 1 : 0;
    if (p > i && dash != 0) {
        const std::size_t after = skipBlanks(s, p + dash);
        return after > p + dash ? after : 0;
    }
    return 0;
}

// --- Numbers and sentences ---------------------------------------------------------------

// A number may start at i: not glued to a word, and not the second part of "1.2" or "3,14".
inline bool numberStartsAt(Text s, std::size_t i) {
    if (wordCharBefore(s, i)) return false;
    return !(i >= 2 && (s[i - 1] == '.' || s[i - 1] == ',' || s[i - 1] == ':') &&
             isDigit(s[i - 2]));
}

// A number may end at i: nothing glued to it, and no further "." / "," / ":" group.
inline bool numberEndsAt(Text s, std::size_t i) {
    if (i >= s.size()) return true;
    if (wordCharAt(s, i)) return false;
    return !((s[i] == '.' || s[i] == ',' || s[i] == ':') && i + 1 < s.size() && isDigit(s[i + 1]));
}

// A full stop at `end - 1` ends the sentence as well: at a line end or the end of the text,
// and, for words that can close a sentence, before a capitalised word.
inline bool endsSentence(Text s, std::size_t end, bool closesSentences) {
    const std::size_t p = skipBlanks(s, end);
    if (p >= s.size() || isLineBreak(s[p])) return true;
    return closesSentences && p > end && upperAt(s, p);
}

// --- Words -------------------------------------------------------------------------------

// The word that ends at the blanks before i, its ASCII letters in lower case: "Am 3." -> "am".
// Empty when no blank stands between, when there is no word or it is too long to be one of
// the short words looked for.
struct Word {
    char text[16] = {};
    std::size_t size = 0;
    Text view() const { return Text(text, size); }
};

// The letters that end at `end`, as a Word.
inline Word wordEndingAt(Text s, std::size_t end) {
    Word word;
    std::size_t begin = end;
    // UTF-8 bytes count as letters here: the words looked for are all short.
    auto letterByte = [&](std::size_t k) {
        return isAsciiLetter(s[k]) || static_cast<unsigned char>(s[k]) >= 0x80;
    };
    while (begin > 0 && end - begin < sizeof word.text && letterByte(begin - 1)) --begin;
    if (begin == end || end - begin >= sizeof word.text || (begin > 0 && letterByte(begin - 1)) ||
        (begin > 0 && isDigit(s[begin - 1])))
        return word;
    for (std::size_t k = begin; k < end; ++k) {
        const char c = s[k];
        word.text[word.size++] = isAsciiUpper(c) ? static_cast<char>(c | 0x20) : c;
    }
    return word;
}

inline Word wordBefore(Text s, std::size_t i) {
    const std::size_t end = skipBlanksBack(s, i);
    if (end == i) return {};
    return wordEndingAt(s, end);
}

// The same, where the word may end in a full stop or colon: "S. 12", "Tel.: 030".
inline Word wordOrAbbreviationBefore(Text s, std::size_t i) {
    std::size_t end = skipBlanksBack(s, i);
    if (end == i) return {};
    if (end > 0 && s[end - 1] == ':') --end;
    if (end > 0 && s[end - 1] == '.') --end;
    return wordEndingAt(s, end);
}

template <typename List>
bool oneOf(Text word, const List& list) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// The word after the blanks at i (letters only, UTF-8 included): its end, or i.
inline std::size_t letterWordEnd(Text s, std::size_t i) {
    while (i < s.size()) {
        if (isAsciiLetter(s[i])) {
            ++i;
        } else if (static_cast<unsigned char>(s[i]) >= 0x80 && letterAt(s, i)) {
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        } else {
            break;
        }
    }
    return i;
}

inline std::size_t asciiWordEnd(Text s, std::size_t i) {
    while (i < s.size() && isAsciiLetter(s[i])) ++i;
    return i;
}

// A pattern at i: the end of what it read, its words appended to `out`; or 0, `out` as it was.
using Pattern = std::size_t (*)(Text s, std::size_t i, std::string& out);

}  // namespace vk::speechlib::normalizer
