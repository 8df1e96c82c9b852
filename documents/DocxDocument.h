#pragma once
// Word documents (DOCX): word/document.xml's body in order, each paragraph
// (a heading too) on a line of its own, tables row by row, pictures'
// descriptions in place of them; footnotes and endnotes after the text, in
// the order of their references, which stay out of the running text.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "documents/Document.h"

namespace vk::documents {

class ZipArchive;

DocumentText ReadDocx(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress);
DocumentText ReadDocx(ZipArchive& archive, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress);

// The steps, for tests and fuzzing; `error` (German, UTF-8) set when one fails.

// The body's text of a document.xml, and the ids of the footnotes and
// endnotes it refers to, in the order of the references.
struct DocxBody {
    std::string text;
    std::vector<std::string> footnotes;
    std::vector<std::string> endnotes;
};
DocxBody DocxBodyText(std::string_view documentXml, std::string& error,
                      const std::atomic<bool>* cancel = nullptr);

// The notes of a footnotes.xml or endnotes.xml by their ids, without the
// separators.
std::map<std::string, std::string> DocxNotes(std::string_view notesXml, std::string& error);

}  // namespace vk::documents
