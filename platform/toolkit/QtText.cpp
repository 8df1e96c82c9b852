#include "platform/toolkit/QtText.h"

#include <array>
#include <memory>

#include "platform/text/Win1252.h"

namespace vk::toolkit::qt {
namespace {

constexpr char16_t kParagraphSeparator = 0x2029;
constexpr char16_t kLineSeparator = 0x2028;

// The code point of every byte, asked once of the code page.
const std::array<char16_t, 256>& toUnicodeTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b) {
            char32_t cp = text::win1252ToUnicode(static_cast<unsigned char>(b));
            t[b] = cp <= 0xFFFF ? static_cast<char16_t>(cp) : u'?';
        }
        return t;
    }();
    return table;
}

// The byte of every code point of the Basic Multilingual Plane, strict or
// best-fit. A best-fit stand-in that is not one byte is marked by 0 (which
// only U+0000 has as its own byte) and asked of the code page each time.
template <bool BestFit>
const std::array<unsigned char, 0x10000>& toWin1252Table() {
    static const auto table = [] {
        auto t = std::make_unique<std::array<unsigned char, 0x10000>>();
        for (char32_t cp = 0; cp < 0x10000; ++cp) {
            if constexpr (BestFit) {
                const std::string_view fit = text::bestFitWin1252(cp);
                (*t)[cp] = fit.size() == 1 ? static_cast<unsigned char>(fit[0]) : 0;
            } else {
                (*t)[cp] = text::unicodeToWin1252(cp);
            }
        }
        return t;
    }();
    return *table;
}

// Lines: line breaks made CR LF. BestFit: what the code page lacks made its
// best-fit stand-in, else '?'.
template <bool Lines, bool BestFit>
std::string encode(const QString& text) {
    const auto& table = toWin1252Table<BestFit>();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()) + 16);
    while (p != end) {
        char16_t c = *p++;
        if constexpr (Lines) {
            if (c == u'\r') {
                if (p != end && *p == u'\n') ++p;
                out += "\r\n";
                continue;
            }
            if (c == u'\n' || c == kParagraphSeparator || c == kLineSeparator) {
                out += "\r\n";
                continue;
            }
        }
        if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            char32_t cp = QChar::surrogateToUcs4(c, *p++);
            if constexpr (BestFit)
                out += text::bestFitWin1252(cp);
            else
                out += static_cast<char>(text::unicodeToWin1252(cp));
        } else if (QChar::isSurrogate(c)) {
            out += '?';
        } else if (const unsigned char b = table[c]; b != 0 || c == 0) {
            out += static_cast<char>(b);
        } else {
            out += text::bestFitWin1252(c);
        }
    }
    return out;
}

}  // namespace

QString fromWin1252(std::string_view text) {
    const auto& table = toUnicodeTable();
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    for (unsigned char b : text) *d++ = table[b];
    return out;
}

QString fromWin1252Lines(std::string_view text) {
    const auto& table = toUnicodeTable();
    QString out(static_cast<qsizetype>(text.size()), Qt::Uninitialized);
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* d = begin;
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            *d++ = u'\n';
        } else {
            *d++ = table[b];
        }
    }
    out.truncate(d - begin);
    return out;
}

std::string toWin1252Lines(const QString& text) {
    return encode<true, true>(text.normalized(QString::NormalizationForm_C));
}

bool appendWin1252Exactly(QStringView text, std::string& out) {
    const auto& toByte = toWin1252Table<false>();
    const auto& toChar = toUnicodeTable();
    const std::size_t old = out.size();
    out.resize(old + static_cast<std::size_t>(text.size() + text.count(u'\n')));
    char* d = out.data() + old;
    for (const QChar qc : text) {
        const char16_t c = qc.unicode();
        if (c == u'\n') {
            *d++ = '\r';
            *d++ = '\n';
            continue;
        }
        // No character of the code page composes with another under NFC.
        const unsigned char b = toByte[c];
        if (toChar[b] != c || c == u'\r') {
            out.resize(old);
            return false;
        }
        *d++ = static_cast<char>(b);
    }
    return true;
}

std::string toWin1252(const QString& text) { return encode<false, false>(text); }

QString singleLine(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
        if (c == u'\r' || c == u'\n' || c == u'\t' || c == QChar(kParagraphSeparator) ||
            c == QChar(kLineSeparator))
            c = u' ';
        out += c;
    }
    return out;
}

}  // namespace vk::toolkit::qt
