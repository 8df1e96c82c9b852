#include "platform/toolkit/QtText.h"

#include <algorithm>
#include <array>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The byte of every code point of the Basic Multilingual Plane that stands for
// it on its own, strict or best-fit; 0 where the character needs more than a
// look-up: a stand-in of other than one byte, U+0000, CR and LF, the line
// and paragraph separators, and the halves of surrogate pairs.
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
        for (char32_t cp : {U'\r', U'\n', char32_t{kLineSeparator}, char32_t{kParagraphSeparator}})
            (*t)[cp] = 0;
        for (char32_t cp = 0xD800; cp < 0xE000; ++cp) (*t)[cp] = 0;
        return t;
    }();
    return *table;
}

// Appends `bytes` at `at`, growing `out` as needed; the new end.
std::size_t putAt(std::string& out, std::size_t at, std::string_view bytes) {
    if (at + bytes.size() > out.size())
        out.resize(std::max(at + bytes.size(), out.size() + out.size() / 4 + 16));
    std::copy(bytes.begin(), bytes.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
    return at + bytes.size();
}

// Lines: line breaks made CR LF. BestFit: what the code page lacks made its
// best-fit stand-in, else '?'. Runs of characters of one byte each are copied
// by a loop of one look-up each, into a string sized for one byte per
// character: a book is millions of them. It grows only for CR LF and longer
// stand-ins.
template <bool Lines, bool BestFit>
std::string encode(const QString& text) {
    const unsigned char* table = toWin1252Table<BestFit>().data();
    const char16_t* p = reinterpret_cast<const char16_t*>(text.utf16());
    const char16_t* end = p + text.size();
    std::string out(static_cast<std::size_t>(text.size()) + 16, '\0');
    std::size_t o = 0;
    for (;;) {
        char* d = out.data() + o;
        char* const room = out.data() + out.size();
        while (p != end && d != room) {
            const unsigned char b = table[*p];
            if (b == 0) break;
            *d++ = static_cast<char>(b);
            ++p;
        }
        o = static_cast<std::size_t>(d - out.data());
        if (p == end) break;
        if (d == room) {
            out.resize(out.size() + out.size() / 4 + 16);
            continue;
        }
        const char16_t c = *p++;
        if (Lines &&
            (c == u'\r' || c == u'\n' || c == kParagraphSeparator || c == kLineSeparator)) {
            if (c == u'\r' && p != end && *p == u'\n') ++p;
            o = putAt(out, o, "\r\n");
        } else if (QChar::isHighSurrogate(c) && p != end && QChar::isLowSurrogate(*p)) {
            const char32_t cp = QChar::surrogateToUcs4(c, *p++);
            if constexpr (BestFit) {
                o = putAt(out, o, text::bestFitWin1252(cp));
            } else {
                const char byte = static_cast<char>(text::unicodeToWin1252(cp));
                o = putAt(out, o, {&byte, 1});
            }
        } else if (QChar::isSurrogate(c)) {
            o = putAt(out, o, "?");
        } else if constexpr (BestFit) {
            o = putAt(out, o, text::bestFitWin1252(c));
        } else {
            const char byte = static_cast<char>(text::unicodeToWin1252(c));
            o = putAt(out, o, {&byte, 1});
        }
    }
    out.resize(o);
    return out;
}

// Copies characters from p into out at o for as long as they come in blocks
// of eight printable Latin-1 characters, each its own byte in Windows-1252:
// most of a German text, at a fraction of the cost of one look-up each. Gives
// where it stopped.
const char16_t* copyPrintableLatin1(const char16_t* p, const char16_t* end, std::string& out,
                                    std::size_t& o) {
#if defined(__SSE2__)
    // Compared biased by 0x8000, so that signed comparisons order them as unsigned.
    auto biased = [](int v) { return _mm_set1_epi16(static_cast<short>(v ^ 0x8000)); };
    const __m128i bias = biased(0), below20 = biased(0x20), below80 = biased(0x80),
                  belowA0 = biased(0xA0), below100 = biased(0x100);
    if (out.size() - o < 8) return p;
    char* d = out.data() + o;
    const char* const room = out.data() + out.size() - 8;
    while (end - p >= 8 && d <= room) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i t = _mm_xor_si128(v, bias);
        const __m128i ascii =
            _mm_andnot_si128(_mm_cmplt_epi16(t, below20), _mm_cmplt_epi16(t, below80));
        const __m128i latin1 =
            _mm_andnot_si128(_mm_cmplt_epi16(t, belowA0), _mm_cmplt_epi16(t, below100));
        if (_mm_movemask_epi8(_mm_or_si128(ascii, latin1)) != 0xFFFF) break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(v, v));
        p += 8;
        d += 8;
    }
    o = static_cast<std::size_t>(d - out.data());
#else
    (void)end;
    (void)out;
    (void)o;
#endif
    return p;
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
    // Only characters the code page holds: none of them composes with
    // another under NFC.
    const unsigned char* toByte = toWin1252Table<false>().data();
    const char16_t* toChar = toUnicodeTable().data();
    const std::size_t old = out.size();
    // A byte per character; line breaks take one more, found on the way.
    out.resize(old + static_cast<std::size_t>(text.size()) + 16);
    std::size_t o = old;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    while (p != end) {
        p = copyPrintableLatin1(p, end, out, o);
        if (p == end) break;
        if (out.size() - o < 2) out.resize(out.size() + out.size() / 8 + 16);
        const char16_t c = *p++;
        const unsigned char b = toByte[c];
        if (toChar[b] == c) {  // also U+0000, whose byte marks "more than a look-up"
            out[o++] = static_cast<char>(b);
        } else if (c == u'\n') {
            out[o++] = '\r';
            out[o++] = '\n';
        } else {
            out.resize(old);
            return false;
        }
    }
    out.resize(o);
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
