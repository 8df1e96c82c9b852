#include "documents/DocxDocument.h"

#include <QString>
#include <set>
#include <vector>

#include "documents/XmlText.h"
#include "documents/ZipArchive.h"

namespace vk::documents {
namespace {

const char* const kNoDocument = "Das Dokument ist unvollst\u00e4ndig: word/document.xml fehlt";

// Transitional and strict Office Open XML name the same elements in two
// namespaces each.
constexpr auto kWordNs = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr auto kWordStrictNs = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr auto kDrawingNs =
    u"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr auto kDrawingStrictNs = u"http://purl.oclc.org/ooxml/drawingml/wordprocessingDrawing";
constexpr auto kMathNs = u"http://schemas.openxmlformats.org/officeDocument/2006/math";
constexpr auto kMathStrictNs = u"http://purl.oclc.org/ooxml/officeDocument/math";
constexpr auto kCompatibilityNs = u"http://schemas.openxmlformats.org/markup-compatibility/2006";

enum class Role { Inline, Paragraph, Row, Cell, Run, Text, Field };

struct Open {
    Role role = Role::Inline;
    bool tocField = false;  // a content control holding a table of contents
    bool hidden = false;    // a run of hidden text (w:vanish)
};

bool IsWord(QStringView ns) { return ns == kWordNs || ns == kWordStrictNs; }

// Reads the elements of a body (document.xml's w:body, a footnote) into
// `out` until the end of the element the stream is at, noting the notes
// referred to.
class BodyReader {
  public:
    BodyReader(XmlStream& xml, TextLines& out, DocxBody* notes)
        : xml_(xml), out_(out), notes_(notes) {}

    void Read() {
        const int depth = xml_.Depth();
        while (xml_.Next()) {
            if (xml_.IsEnd() && xml_.Depth() == depth) return;
            if (xml_.IsText()) {
                if (!open_.empty() && open_.back().role == Role::Text && hidden_ == 0) {
                    out_.Add(xml_.Text());
                }
                continue;
            }
            if (xml_.IsEnd()) {
                End();
                continue;
            }
            Start();
        }
    }

  private:
    void End() {
        if (open_.empty()) return;
        const Open element = open_.back();
        open_.pop_back();
        switch (element.role) {
            case Role::Paragraph: out_.EndLine(); break;
            case Role::Row: out_.EndRow(); break;
            case Role::Cell: out_.EndCell(); break;
            case Role::Run:
                if (element.hidden) --hidden_;
                break;
            case Role::Text:
            case Role::Field:
            case Role::Inline: break;
        }
    }

    void Start() {
        const QStringView ns = xml_.Namespace();
        const QStringView name = xml_.Name();
        Open element;
        if (IsWord(ns)) {
            if (name == u"rPr" && !open_.empty() && open_.back().role == Role::Run) {
                ReadRunProperties();
                return;
            }
            // Properties hold no text (their w:tab are tab stops); deleted
            // and moved-away runs are gone from the document.
            if (name == u"pPr" || name == u"rPr" || name == u"sectPr" || name == u"tblPr" ||
                name == u"tblGrid" || name == u"trPr" || name == u"tcPr" || name == u"del" ||
                name == u"moveFrom" || name == u"instrText" || name == u"delText" ||
                name == u"sym") {
                xml_.SkipElement();
                return;
            }
            if (name == u"p") {
                // Every paragraph, a heading (w:pStyle Heading1 and the like)
                // too, ends its line.
                element.role = Role::Paragraph;
                out_.EndLine();
            } else if (name == u"r") {
                element.role = Role::Run;
            } else if (name == u"t") {
                element.role = Role::Text;
            } else if (name == u"tab") {
                out_.Space();
            } else if (name == u"br") {
                const QStringView type = xml_.Attribute(ns, u"type");
                if (type == u"page" || type == u"column") {
                    out_.Space();
                } else {
                    out_.EndLine();
                }
            } else if (name == u"cr") {
                out_.EndLine();
            } else if (name == u"noBreakHyphen") {
                out_.Add(std::string_view("-"));
            } else if (name == u"tr") {
                element.role = Role::Row;
                out_.BeginRow();
            } else if (name == u"tc") {
                element.role = Role::Cell;
                out_.BeginCell();
            } else if (name == u"footnoteReference" || name == u"endnoteReference") {
                // Word numbers its notes itself: the marker is no text here.
                if (notes_) {
                    auto& ids = name == u"footnoteReference" ? notes_->footnotes : notes_->endnotes;
                    ids.push_back(Utf8(xml_.Attribute(ns, u"id")));
                }
                out_.Space();
            } else if (name == u"sdt") {
                element.role = Role::Field;
            } else if (name == u"docPartGallery") {
                if (xml_.Attribute(ns, u"val").contains(u"Table of Contents")) {
                    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
                        if (it->role == Role::Field) {
                            it->tocField = true;
                            break;
                        }
                    }
                }
            } else if (name == u"sdtContent") {
                if (!open_.empty() && open_.back().tocField) {
                    xml_.SkipElement();
                    return;
                }
            }
        } else if ((ns == kDrawingNs || ns == kDrawingStrictNs) && name == u"docPr") {
            // The picture's description, in place of it.
            out_.Space();
            out_.Add(xml_.Attribute(u"descr"));
            out_.Space();
        } else if ((ns == kMathNs || ns == kMathStrictNs) && name == u"t") {
            element.role = Role::Text;
        } else if (ns == kCompatibilityNs && name == u"Fallback") {
            // The same content again, for older readers.
            xml_.SkipElement();
            return;
        }
        open_.push_back(element);
    }

    // A run's properties: whether its text is hidden.
    void ReadRunProperties() {
        const int depth = xml_.Depth();
        while (xml_.Next()) {
            if (xml_.IsEnd() && xml_.Depth() == depth) return;
            if (!xml_.IsStart() || !IsWord(xml_.Namespace()) || xml_.Name() != u"vanish") continue;
            const QStringView value = xml_.Attribute(xml_.Namespace(), u"val");
            if (value != u"0" && value != u"false" && value != u"off" && !open_.back().hidden) {
                open_.back().hidden = true;
                ++hidden_;
            }
        }
    }

    XmlStream& xml_;
    TextLines& out_;
    DocxBody* notes_;
    std::vector<Open> open_;
    int hidden_ = 0;  // hidden runs open
};

}  // namespace

DocxBody DocxBodyText(std::string_view documentXml, std::string& error,
                      const std::atomic<bool>* cancel) {
    XmlStream xml(documentXml, XmlDtd::Refuse);
    xml.SetCancel(cancel);
    DocxBody body;
    TextLines out;
    while (xml.Next()) {
        if (xml.IsStart() && IsWord(xml.Namespace()) && xml.Name() == u"body" && xml.Depth() == 2) {
            BodyReader(xml, out, &body).Read();
        }
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    body.text = out.Take();
    return body;
}

std::map<std::string, std::string> DocxNotes(std::string_view notesXml, std::string& error) {
    XmlStream xml(notesXml, XmlDtd::Refuse);
    std::map<std::string, std::string> notes;
    while (xml.Next()) {
        if (!xml.IsStart() || !IsWord(xml.Namespace()) ||
            (xml.Name() != u"footnote" && xml.Name() != u"endnote") || xml.Depth() != 2) {
            continue;
        }
        const QStringView ns = xml.Namespace();
        const QStringView type = xml.Attribute(ns, u"type");
        const std::string id = Utf8(xml.Attribute(ns, u"id"));
        if (!type.isEmpty() && type != u"normal") {
            xml.SkipElement();
            continue;
        }
        TextLines out;
        BodyReader(xml, out, nullptr).Read();
        notes[id] = out.Take();
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    return notes;
}

namespace {

// The notes referred to, numbered as Word shows them: 1, 2, ... in the
// order of their first reference.
bool AddNotes(ZipArchive& archive, const char* entry, const std::vector<std::string>& ids,
              TextLines& out, std::string& error) {
    if (ids.empty()) return true;
    std::string xml;
    switch (archive.Read(entry, xml, error)) {
        case ZipRead::Ok: break;
        case ZipRead::Missing: return true;
        case ZipRead::Failed: return false;
    }
    const std::map<std::string, std::string> notes = DocxNotes(xml, error);
    if (!error.empty()) return false;
    std::set<std::string> taken;
    int number = 0;
    for (const std::string& id : ids) {
        if (!taken.insert(id).second) continue;
        const auto found = notes.find(id);
        if (found == notes.end()) continue;
        out.EndLine();
        out.Lead(std::to_string(++number));
        out.Add(found->second);
        out.EndLine();
    }
    return true;
}

}  // namespace

DocumentText ReadDocx(ZipArchive& archive, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress) {
    std::string error;
    std::string document;
    switch (archive.Read("word/document.xml", document, error)) {
        case ZipRead::Ok: break;
        case ZipRead::Missing: return DocumentFailed(kNoDocument);
        case ZipRead::Failed: return DocumentFailed(error);
    }
    if (Cancelled(cancel)) return DocumentCancelled();
    DocxBody body = DocxBodyText(document, error, cancel);
    if (Cancelled(cancel)) return DocumentCancelled();
    if (!error.empty()) return DocumentFailed(error);
    if (progress) progress(80);
    TextLines notes;
    if (!AddNotes(archive, "word/footnotes.xml", body.footnotes, notes, error) ||
        !AddNotes(archive, "word/endnotes.xml", body.endnotes, notes, error)) {
        return DocumentFailed(error);
    }
    if (Cancelled(cancel)) return DocumentCancelled();
    if (progress) progress(100);
    body.text += notes.Take();
    return DocumentFinished(body.text);
}

DocumentText ReadDocx(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress) {
    std::string error;
    const auto archive = ZipArchive::Open(path, error);
    if (!archive) return DocumentFailed(error);
    return ReadDocx(*archive, cancel, progress);
}

}  // namespace vk::documents
