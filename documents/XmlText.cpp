/*
 * Reads XML as a stream of elements and text, and builds lines of plain text from pieces.
 * XmlStream wraps Qt's reader: Next moves to the next start, end or text, and refuses disallowed
 * DTDs, too deep nesting and damaged XML by setting error_ and returning false. TextLines takes
 * text in any portions and keeps spaces, cell breaks and a line's lead pending until a visible
 * character follows, so nothing stray is left at a line's start or end. Neither calls the other;
 * the code that walks a document passes text from one to the other.
 */
#include "documents/XmlText.h"

#include <QHash>
#include <QString>
#include <QXmlStreamEntityResolver>

namespace vk::documents {

// Next points error_ at one of these messages, and from then on keeps returning false.
const char* const kXmlDamaged = "Das Dokument ist besch\u00e4digt (fehlerhaftes XML)";
const char* const kXmlEntities =
    "Das Dokument enth\u00e4lt eine DTD mit Deklarationen, die Vokarion nicht liest";
const char* const kXmlTooDeep = "Das Dokument ist zu tief verschachtelt";
const char* const kXmlCancelled = "Abgebrochen";

namespace {

// What an entity may expand into: the zip formats need no entities of
// their own at all, so a little is plenty.
constexpr int kEntityExpansionLimit = 256;

// The named character entities of HTML that books use; XHTML documents of
// EPUB 2 lean on the DTD for them.
struct NamedCharacter {
    const char* name;
    // One UTF-16 unit is enough, as every code in the table lies below 0x10000.
    char16_t code;
};
// Names are case-sensitive: "Dagger" and "dagger" are different characters. The five entities XML
// defines itself, such as amp and lt, are known to the reader and need no entry.
constexpr NamedCharacter kHtmlEntities[] = {
    {"nbsp", 0xA0},     {"iexcl", 0xA1},   {"cent", 0xA2},     {"pound", 0xA3},
    {"curren", 0xA4},   {"yen", 0xA5},     {"brvbar", 0xA6},   {"sect", 0xA7},
    {"uml", 0xA8},      {"copy", 0xA9},    {"ordf", 0xAA},     {"laquo", 0xAB},
    {"not", 0xAC},      {"shy", 0xAD},     {"reg", 0xAE},      {"macr", 0xAF},
    {"deg", 0xB0},      {"plusmn", 0xB1},  {"sup2", 0xB2},     {"sup3", 0xB3},
    {"acute", 0xB4},    {"micro", 0xB5},   {"para", 0xB6},     {"middot", 0xB7},
    {"cedil", 0xB8},    {"sup1", 0xB9},    {"ordm", 0xBA},     {"raquo", 0xBB},
    {"frac14", 0xBC},   {"frac12", 0xBD},  {"frac34", 0xBE},   {"iquest", 0xBF},
    {"Agrave", 0xC0},   {"Aacute", 0xC1},  {"Acirc", 0xC2},    {"Atilde", 0xC3},
    {"Auml", 0xC4},     {"Aring", 0xC5},   {"AElig", 0xC6},    {"Ccedil", 0xC7},
    {"Egrave", 0xC8},   {"Eacute", 0xC9},  {"Ecirc", 0xCA},    {"Euml", 0xCB},
    {"Igrave", 0xCC},   {"Iacute", 0xCD},  {"Icirc", 0xCE},    {"Iuml", 0xCF},
    {"ETH", 0xD0},      {"Ntilde", 0xD1},  {"Ograve", 0xD2},   {"Oacute", 0xD3},
    {"Ocirc", 0xD4},    {"Otilde", 0xD5},  {"Ouml", 0xD6},     {"times", 0xD7},
    {"Oslash", 0xD8},   {"Ugrave", 0xD9},  {"Uacute", 0xDA},   {"Ucirc", 0xDB},
    {"Uuml", 0xDC},     {"Yacute", 0xDD},  {"THORN", 0xDE},    {"szlig", 0xDF},
    {"agrave", 0xE0},   {"aacute", 0xE1},  {"acirc", 0xE2},    {"atilde", 0xE3},
    {"auml", 0xE4},     {"aring", 0xE5},   {"aelig", 0xE6},    {"ccedil", 0xE7},
    {"egrave", 0xE8},   {"eacute", 0xE9},  {"ecirc", 0xEA},    {"euml", 0xEB},
    {"igrave", 0xEC},   {"iacute", 0xED},  {"icirc", 0xEE},    {"iuml", 0xEF},
    {"eth", 0xF0},      {"ntilde", 0xF1},  {"ograve", 0xF2},   {"oacute", 0xF3},
    {"ocirc", 0xF4},    {"otilde", 0xF5},  {"ouml", 0xF6},     {"divide", 0xF7},
    {"oslash", 0xF8},   {"ugrave", 0xF9},  {"uacute", 0xFA},   {"ucirc", 0xFB},
    {"uuml", 0xFC},     {"yacute", 0xFD},  {"thorn", 0xFE},    {"yuml", 0xFF},
    {"OElig", 0x152},   {"oelig", 0x153},  {"Scaron", 0x160},  {"scaron", 0x161},
    {"Yuml", 0x178},    {"fnof", 0x192},   {"circ", 0x2C6},    {"tilde", 0x2DC},
    {"ensp", 0x2002},   {"emsp", 0x2003},  {"thinsp", 0x2009}, {"zwnj", 0x200C},
    {"zwj", 0x200D},    {"lrm", 0x200E},   {"rlm", 0x200F},    {"ndash", 0x2013},
    {"mdash", 0x2014},  {"lsquo", 0x2018}, {"rsquo", 0x2019},  {"sbquo", 0x201A},
    {"ldquo", 0x201C},  {"rdquo", 0x201D}, {"bdquo", 0x201E},  {"dagger", 0x2020},
    {"Dagger", 0x2021}, {"bull", 0x2022},  {"hellip", 0x2026}, {"permil", 0x2030},
    {"prime", 0x2032},  {"Prime", 0x2033}, {"lsaquo", 0x2039}, {"rsaquo", 0x203A},
    {"euro", 0x20AC},   {"trade", 0x2122}, {"minus", 0x2212},  {"larr", 0x2190},
    {"rarr", 0x2192},
};

// Qt asks this resolver only for names the document does not declare.
class HtmlEntities : public QXmlStreamEntityResolver {
  public:
    QString resolveUndeclaredEntity(const QString& name) override {
        // Built at the first lookup and then shared by all streams.
        static const QHash<QString, QChar> table = [] {
            QHash<QString, QChar> entities;
            for (const NamedCharacter& entity : kHtmlEntities) {
                entities.insert(QString::fromLatin1(entity.name), QChar(entity.code));
            }
            return entities;
        }();
        const auto found = table.constFind(name);
        // An unknown name is left out rather than failing the whole book.
        return found == table.constEnd() ? QStringLiteral("") : QString(*found);
    }
};

}  // namespace

// fromRawData does not copy, so the caller's bytes must outlive the stream. reader_ is built from
// bytes_, which therefore has to be initialised first.
XmlStream::XmlStream(std::string_view bytes, XmlDtd dtd, bool htmlEntities)
    : bytes_(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))),
      reader_(bytes_),
      dtd_(dtd) {
    reader_.setEntityExpansionLimit(kEntityExpansionLimit);
    if (htmlEntities) {
        // The reader does not take ownership of its resolver; resolver_ keeps it alive.
        resolver_ = std::make_unique<HtmlEntities>();
        reader_.setEntityResolver(resolver_.get());
    }
}

// Defined here, where the type resolver_ deletes is complete.
XmlStream::~XmlStream() = default;

// True at a start element, an end element or text; false at the end of the document and on
// failure, which Failed tells apart. Other tokens are passed over.
bool XmlStream::Next() {
    if (Failed()) return false;
    while (!reader_.atEnd()) {
        // A large part is given up soon after a cancel, not at its end.
        if (cancel_ && (++tokens_ & 0xFFF) == 0 && cancel_->load(std::memory_order_relaxed)) {
            // Reached only on every 4096th token, as the mask 0xFFF lets one in 4096 through.
            error_ = kXmlCancelled;
            return false;
        }
        // The depth falls one step late, so an end element reports the same depth_ as its start:
        // for b inside a the depths are 1, 2, 2, 1. SkipElement relies on this.
        if (endPending_) {
            --depth_;
            endPending_ = false;
        }
        token_ = reader_.readNext();
        switch (token_) {
            case QXmlStreamReader::StartElement:
                if (++depth_ > kXmlMostDepth) {
                    error_ = kXmlTooDeep;
                    return false;
                }
                return true;
            case QXmlStreamReader::EndElement: endPending_ = true; return true;
            case QXmlStreamReader::Characters: return true;
            case QXmlStreamReader::DTD:
                // The check comes at the DTD itself, before any entity of it
                // could be expanded in the document.
                if (dtd_ == XmlDtd::Refuse || !reader_.entityDeclarations().isEmpty() ||
                    !reader_.notationDeclarations().isEmpty() || reader_.text().contains(u'[')) {
                    // Even where a DTD is allowed, only a bare doctype passes; a bracket in it
                    // means an internal subset and is refused.
                    error_ = kXmlEntities;
                    return false;
                }
                break;
            case QXmlStreamReader::Invalid: error_ = kXmlDamaged; return false;
            default: break;  // declarations, comments, processing instructions
        }
    }
    if (reader_.hasError()) error_ = kXmlDamaged;
    token_ = QXmlStreamReader::EndDocument;
    return false;
}

// Gives an empty view if the attribute is missing. The view refers to text the reader holds, so
// copy it before calling Next.
QStringView XmlStream::Attribute(QStringView ns, QStringView name) const {
    for (const QXmlStreamAttribute& attribute : reader_.attributes()) {
        if (attribute.name() == name && attribute.namespaceUri() == ns) return attribute.value();
    }
    return {};
}

// Compares the local name only, so with the same name in two namespaces the first in the tag wins.
QStringView XmlStream::Attribute(QStringView name) const {
    for (const QXmlStreamAttribute& attribute : reader_.attributes()) {
        if (attribute.name() == name) return attribute.value();
    }
    return {};
}

// Does nothing unless the stream stands at a start element. It stops on the matching end element,
// not past it; nested elements of the same name are deeper and do not match. On failure the loop
// ends early, and the caller must check for it.
void XmlStream::SkipElement() {
    if (!IsStart()) return;
    const int depth = depth_;
    while (Next()) {
        if (IsEnd() && depth_ == depth) return;
    }
}

std::string Utf8(QStringView text) {
    std::string out;
    AppendUtf8(out, text);
    return out;
}

void AppendUtf8(std::string& into, QStringView text) {
    const QByteArray bytes = text.toUtf8();
    into.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Writes what is owed before the next visible character. Add calls it at the last moment, so
// breaks that no text follows never reach the output.
void TextLines::Pending() {
    if (text_.size() == lineStart_) {
        // At a line's start, spaces and cell breaks are dropped and the lead is written once: lead
        // "1." and text "Haus" give "1. Haus". A lead set in mid-line waits for the next line.
        space_ = cell_ = false;
        if (!lead_.empty()) {
            text_ += lead_;
            text_ += ' ';
            lead_.clear();
        }
        return;
    }
    if (cell_) {
        while (text_.size() > lineStart_ && text_.back() == ' ') text_.pop_back();
        const char last = text_.back();
        // A cell that ends a sentence of its own needs no comma.
        if (last != '.' && last != ',' && last != ';' && last != ':' && last != '!' &&
            last != '?') {
            // Cells "Name" and "Alter" become "Name, Alter", while "Ja." and "Nein" become "Ja.
            // Nein".
            text_ += ',';
        }
        text_ += ' ';
    } else if (space_ && text_.back() != ' ') {
        text_ += ' ';
    }
    space_ = cell_ = false;
}

void TextLines::Add(QStringView text) {
    std::string utf8;
    AppendUtf8(utf8, text);
    Add(std::string_view(utf8));
}

// Works on bytes: those of a multi-byte character are all 0x80 or above, so the ASCII tests cannot
// hit inside one.
void TextLines::Add(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            // Only noted, not written, and kept between calls: "a " followed by " b" gives "a b".
            space_ = true;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
        // A soft hyphen marks where a word may break, and is not heard.
        if (c == '\xC2' && i + 1 < utf8.size() && utf8[i + 1] == '\xAD') {
            // Together with the loop's own step this passes both bytes; the longer sequences below
            // skip three the same way.
            ++i;
            continue;
        }
        // Zero-width spaces and joiners, and the byte order mark.
        if (c == '\xE2' && i + 2 < utf8.size() && utf8[i + 1] == '\x80' &&
            (utf8[i + 2] == '\x8B' || utf8[i + 2] == '\x8C' || utf8[i + 2] == '\x8D')) {
            i += 2;
            continue;
        }
        if (c == '\xEF' && i + 2 < utf8.size() && utf8[i + 1] == '\xBB' && utf8[i + 2] == '\xBF') {
            i += 2;
            continue;
        }
        if (space_ || cell_ || !lead_.empty()) Pending();
        text_ += c;
    }
}

// A line without text adds no newline, so repeated calls leave no blank lines. Within a cell the
// break becomes a space, which keeps the table row on one line.
void TextLines::EndLine() {
    if (cells_ > 0) {
        space_ = true;
        return;
    }
    while (text_.size() > lineStart_ && text_.back() == ' ') text_.pop_back();
    if (text_.size() > lineStart_) text_ += '\n';
    lineStart_ = text_.size();
    space_ = cell_ = false;
}

void TextLines::BeginRow() {
    // A table inside a cell: its rows part like cells.
    if (cells_ > 0) {
        Pause();
    } else {
        EndLine();
    }
}

// Once the outermost cell is closed this ends the line, and EndLine discards the break left by the
// last cell, so no row ends in a comma.
void TextLines::EndRow() { BeginRow(); }

void TextLines::EndCell() {
    // An end without a beginning must not push the count below zero.
    if (cells_ > 0) --cells_;
    Pause();
}

// Empty cells at a row's start leave no comma, and several breaks in a row make only one. The
// space is cleared because the cell break writes its own.
void TextLines::Pause() {
    if (text_.size() > lineStart_) cell_ = true;
    space_ = false;
}

// Takes finished lines as they are, without collapsing spaces. The cell count is set to 0 for the
// moment because EndLine would otherwise add only a space; it is restored so that an open cell
// goes on afterwards.
void TextLines::AddLines(std::string_view lines) {
    if (lines.empty()) return;
    const int cells = cells_;
    cells_ = 0;
    EndLine();
    cells_ = cells;
    text_ += lines;
    if (text_.back() != '\n') text_ += '\n';
    lineStart_ = text_.size();
}

// Hands over the text and leaves the builder empty for reuse; open cells stay counted. lineStart_
// must return to 0 with the emptied text.
std::string TextLines::Take() {
    const int cells = cells_;
    cells_ = 0;
    EndLine();
    cells_ = cells;
    std::string out;
    out.swap(text_);
    lineStart_ = 0;
    return out;
}

// Empty when the text is now shorter than at the mark. The view is valid only until text is added
// or taken.
std::string_view TextLines::Since(const Mark& mark) const {
    if (mark.size > text_.size()) return {};
    return std::string_view(text_).substr(mark.size);
}

// Undoes text only within the current line: a mark before lineStart_ is ignored, so finished lines
// stay. The pending flags return too, so the next character joins as it would have at the mark.
void TextLines::Back(const Mark& mark) {
    if (mark.size < lineStart_ || mark.size > text_.size()) return;
    text_.resize(mark.size);
    space_ = mark.space;
    cell_ = mark.cell;
}

// The last byte, not character, of the current line, or '\0' when it is empty. A pending space or
// comma does not show here.
char TextLines::Last() const { return text_.size() > lineStart_ ? text_.back() : '\0'; }

}  // namespace vk::documents
