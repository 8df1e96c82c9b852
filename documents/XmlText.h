#pragma once
// The XML of the zip formats read with Qt's QXmlStreamReader, guarded: no
// entity declarations (no "billion laughs"; external entities are never
// fetched anyway), a low limit on what an entity may expand into, and a
// bounded nesting depth. TextLines gathers what the readers find as lines of
// UTF-8 text.
#include <QStringView>
#include <QXmlStreamReader>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vk::documents {

enum class XmlDtd {
    Refuse,      // any DOCTYPE is an error (the package files, ODT, DOCX)
    AllowPlain,  // a DOCTYPE without declarations passes (XHTML)
};

inline constexpr int kXmlMostDepth = 256;

class XmlStream {
  public:
    // `bytes` must outlive the stream. With `htmlEntities`, the named
    // character entities of HTML (&nbsp; &auml; ...) are known.
    XmlStream(std::string_view bytes, XmlDtd dtd, bool htmlEntities = false);
    ~XmlStream();
    XmlStream(const XmlStream&) = delete;
    XmlStream& operator=(const XmlStream&) = delete;

    // Moves to the next element start, element end or text; false at the end
    // of the document or at an error (Failed()).
    bool Next();
    bool IsStart() const { return token_ == QXmlStreamReader::StartElement; }
    bool IsEnd() const { return token_ == QXmlStreamReader::EndElement; }
    bool IsText() const { return token_ == QXmlStreamReader::Characters; }
    // The current element's name and namespace.
    QStringView Name() const { return reader_.name(); }
    QStringView Namespace() const { return reader_.namespaceUri(); }
    bool Is(QStringView ns, QStringView name) const {
        return reader_.name() == name && reader_.namespaceUri() == ns;
    }
    QStringView Text() const { return reader_.text(); }
    // An attribute of the current start (empty when it has none).
    QStringView Attribute(QStringView ns, QStringView name) const;
    QStringView Attribute(QStringView name) const;
    // At a start: reads on to its end.
    void SkipElement();
    // Open elements around the current token (a start counts itself).
    int Depth() const { return depth_; }

    // Once `cancel` is set, Next() soon fails with kXmlCancelled.
    void SetCancel(const std::atomic<bool>* cancel) { cancel_ = cancel; }

    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

  private:
    QByteArray bytes_;
    QXmlStreamReader reader_;
    std::unique_ptr<QXmlStreamEntityResolver> resolver_;
    XmlDtd dtd_;
    QXmlStreamReader::TokenType token_ = QXmlStreamReader::NoToken;
    int depth_ = 0;
    const std::atomic<bool>* cancel_ = nullptr;
    std::uint32_t tokens_ = 0;
    bool endPending_ = false;  // the last token was an end: one less open after it
    std::string error_;
};

// UTF-8 of a Qt string.
std::string Utf8(QStringView text);
void AppendUtf8(std::string& into, QStringView text);

// Text gathered line by line: white space collapsed, a line ended only when
// something is on it. Inside table cells an end of line becomes a space, and
// cells of a row are parted by a comma, so a row reads as one sentence.
class TextLines {
  public:
    void Add(QStringView text);
    void Add(std::string_view utf8);
    void Space() { space_ = true; }
    // Lines as Take gives them, after the current line.
    void AddLines(std::string_view lines);
    void EndLine();
    void BeginRow();
    void EndRow();
    void BeginCell() { ++cells_; }
    void EndCell();
    // A pause before the next text on this line (a comma, as between cells).
    void Pause();
    // Text that leads the next line with text on it (a note's number).
    void Lead(std::string utf8) { lead_ = std::move(utf8); }
    bool Empty() const { return text_.empty(); }
    // The whole text, lines ended by "\n".
    std::string Take();

    // A place in the text, to take back what was added since (a footnote
    // marker known only at its end).
    struct Mark {
        std::size_t size;
        bool space;
        bool cell;
    };
    Mark Here() const { return {text_.size(), space_, cell_}; }
    std::string_view Since(const Mark& mark) const;
    void Back(const Mark& mark);
    // The last character on the current line, 0 when the line is empty.
    char Last() const;

  private:
    void Pending();
    std::string text_;
    std::size_t lineStart_ = 0;
    bool space_ = false;
    bool cell_ = false;  // a cell ended on this line: a comma before the next text
    int cells_ = 0;
    std::string lead_;
};

// The German texts of the XML refusals (UTF-8).
extern const char* const kXmlDamaged;
extern const char* const kXmlEntities;
extern const char* const kXmlTooDeep;
extern const char* const kXmlCancelled;

}  // namespace vk::documents
