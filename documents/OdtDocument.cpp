/*
 * Turns the content.xml of an OpenDocument text into lines of plain text in one pass over an XML
 * stream. A start tag inside the text settles what its end tag must do and puts that on a stack,
 * so the two stay paired; text goes to whichever of three collectors is current: body, footnotes
 * or endnotes. Footnotes join the body at the next top-level heading or at the end, endnotes after
 * everything else. The readers around this fetch the content from the archive and turn cancelling
 * and errors into results.
 */
#include "documents/OdtDocument.h"

#include <QString>
#include <vector>

#include "documents/XmlText.h"
#include "documents/ZipArchive.h"

namespace vk::documents {
namespace {

const char* const kNoContent = "Das Dokument ist unvollst\u00e4ndig: content.xml fehlt";

// Elements are told apart by namespace URI, since the prefix used in a file is free to differ.
constexpr auto kOfficeNs = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr auto kTextNs = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr auto kTableNs = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr auto kSvgNs = u"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr auto kDrawNs = u"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";

// What an element's end tag has to finish; Inline and Note finish nothing.
enum class Role { Inline, Line, Row, Cell, Note, NoteBody };

struct Open {
    Role role = Role::Inline;
    TextLines* out = nullptr;  // where text went before a note's body
};

// Text that is not the document's own running text: tracked deletions,
// comments, generated indexes, declarations, embedded pictures' data.
bool IsSilent(QStringView ns, QStringView name) {
    if (ns == kTextNs) {
        return name == u"tracked-changes" || name == u"table-of-content" ||
               name == u"illustration-index" || name == u"table-index" || name == u"object-index" ||
               name == u"user-index" || name == u"alphabetical-index" ||
               name == u"sequence-decls" || name == u"variable-decls" ||
               name == u"user-field-decls" || name == u"dde-connection-decls";
    }
    if (ns == kOfficeNs) {
        return name == u"annotation" || name == u"binary-data" || name == u"forms" ||
               name == u"event-listeners";
    }
    if (ns == kDrawNs) return name == u"object" || name == u"object-ole";
    return ns == kTableNs && name == u"covered-table-cell";
}

// The text of the element the stream is at, to its end, as one line.
std::string ElementText(XmlStream& xml) {
    TextLines line;
    // Inner end tags lie deeper, so only the element's own stops the loop. The stream then rests
    // on that end tag, which the caller will not meet again.
    const int depth = xml.Depth();
    while (xml.Next()) {
        if (xml.IsEnd() && xml.Depth() == depth) break;
        if (xml.IsText()) line.Add(xml.Text());
        // Inner tags count as blanks, so two paragraphs "a" and "b" give "a b" rather than "ab".
        if (xml.IsStart() || xml.IsEnd()) line.Space();
    }
    std::string text = line.Take();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

std::string OdtContentText(std::string_view contentXml, std::string& error,
                           const std::atomic<bool>* cancel) {
    XmlStream xml(contentXml, XmlDtd::Refuse);
    xml.SetCancel(cancel);
    TextLines body;
    TextLines footnotes;
    TextLines endnotes;
    TextLines* out = &body;
    // One entry for each element open below office:text. A branch that uses up an element's end
    // tag itself, through SkipElement or ElementText, must continue without pushing, or later end
    // tags would pop the wrong entry.
    std::vector<Open> open;
    int textDepth = 0;  // the depth of office:text, 0 outside it
    // This and the citation are set inside a note and used at its body, which comes later as a
    // child element.
    bool endnote = false;
    std::string citation;
    while (xml.Next()) {
        if (textDepth == 0) {
            // Depth 3 is the place below the root and office:body; an office:text elsewhere is
            // passed over.
            if (xml.IsStart() && xml.Is(kOfficeNs, u"text") && xml.Depth() == 3) {
                textDepth = xml.Depth();
            }
            continue;
        }
        if (xml.IsText()) {
            out->Add(xml.Text());
            continue;
        }
        if (xml.IsEnd()) {
            // office:text itself has no entry in open, so its end is caught before the pop.
            if (xml.Depth() == textDepth) {
                textDepth = 0;
                continue;
            }
            if (open.empty()) continue;
            const Open element = open.back();
            open.pop_back();
            switch (element.role) {
                case Role::Line: out->EndLine(); break;
                case Role::Row: out->EndRow(); break;
                case Role::Cell: out->EndCell(); break;
                case Role::NoteBody:
                    // The lead is emptied before the line ends, and text then returns to where it
                    // went before the note.
                    out->Lead({});
                    out->EndLine();
                    out = element.out;
                    break;
                case Role::Note:
                case Role::Inline: break;
            }
            continue;
        }
        const QStringView ns = xml.Namespace();
        const QStringView name = xml.Name();
        if (IsSilent(ns, name)) {
            xml.SkipElement();
            continue;
        }
        Open element;
        if (ns == kTextNs) {
            if (name == u"h") {
                element.role = Role::Line;
                out->EndLine();
                // A chapter ends before the next heading of the top level:
                // its footnotes are read there.
                const QStringView level = xml.Attribute(kTextNs, u"outline-level");
                // Only headings in the body count, and one without a level is taken as level 1.
                // With headings of levels 1, 2 and 1, the notes of the first two parts are put in
                // before the third heading.
                if (out == &body && (level.isEmpty() || level == u"1") && !footnotes.Empty()) {
                    body.AddLines(footnotes.Take());
                }
            } else if (name == u"p" || name == u"list-item" || name == u"list-header") {
                element.role = Role::Line;
                out->EndLine();
            } else if (name == u"s" || name == u"tab") {
                out->Space();
            } else if (name == u"line-break") {
                out->EndLine();
            } else if (name == u"note") {
                element.role = Role::Note;
                out->Space();
                endnote = xml.Attribute(kTextNs, u"note-class") == u"endnote";
                // Otherwise a note without a citation would be led by the previous note's.
                citation.clear();
            } else if (name == u"note-citation") {
                // The marker leaves the running text and leads the note.
                citation = ElementText(xml);
                continue;
            } else if (name == u"note-body") {
                element = Open{Role::NoteBody, out};
                out = endnote ? &endnotes : &footnotes;
                out->EndLine();
                out->Lead(citation);
            }
        } else if (ns == kTableNs) {
            if (name == u"table-row") {
                element.role = Role::Row;
                out->BeginRow();
            } else if (name == u"table-cell") {
                element.role = Role::Cell;
                out->BeginCell();
            }
        } else if (ns == kSvgNs && (name == u"title" || name == u"desc")) {
            // What a frame's picture shows, in place of it: its title, then
            // its description after a pause.
            if (name == u"desc") out->Pause();
            out->Space();
            out->Add(ElementText(xml));
            out->Space();
            continue;
        }
        open.push_back(element);
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    // The last chapter has no heading after it to bring its footnotes in; endnotes have waited for
    // the end of the document.
    body.AddLines(footnotes.Take());
    body.AddLines(endnotes.Take());
    return body.Take();
}

DocumentText ReadOdt(ZipArchive& archive, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress) {
    std::string error;
    std::string content;
    switch (archive.Read("content.xml", content, error)) {
        case ZipRead::Ok: break;
        case ZipRead::Missing: return DocumentFailed(kNoContent);
        case ZipRead::Failed: return DocumentFailed(error);
    }
    if (Cancelled(cancel)) return DocumentCancelled();
    std::string text = OdtContentText(content, error, cancel);
    // Asked before the error, so that a cancelled read is reported as cancelled even if error was
    // set on the way.
    if (Cancelled(cancel)) return DocumentCancelled();
    if (!error.empty()) return DocumentFailed(error);
    if (progress) progress(100);
    return DocumentFinished(text);
}

DocumentText ReadOdt(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress) {
    std::string error;
    const auto archive = ZipArchive::Open(path, error);
    if (!archive) return DocumentFailed(error);
    return ReadOdt(*archive, cancel, progress);
}

}  // namespace vk::documents
