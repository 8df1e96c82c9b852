#include "documents/PdfDocument.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "documents/Paragraphs.h"

namespace vk::documents {
namespace {

struct Word {
    std::string text;
    double left, top, right, bottom;
};

struct Line {
    std::vector<Word> words;
    double left = 0, top = 0, right = 0, bottom = 0;
    double height() const { return bottom - top; }
};

struct PageLines {
    std::vector<Line> lines;
    double height = 0;
};

void Quiet(const std::string&, void*) {}

std::string Utf8(const poppler::ustring& text) {
    const poppler::byte_array bytes = text.to_utf8();
    return std::string(bytes.begin(), bytes.end());
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A footnote marker: digits set smaller and raised above the line's other
// words. Left out, so that "Mitgliedern¹" is not heard as "Mitgliedern eins".
bool IsRaisedSmall(double top, double bottom, double lineTop, double lineBottom) {
    const double height = lineBottom - lineTop;
    return height > 0 && bottom - top < 0.8 * height && bottom < lineBottom - 0.15 * height;
}

Word WordOf(const poppler::text_box& box) {
    const poppler::rectf r = box.bbox();
    return Word{Utf8(box.text()), r.left(), r.top(), r.right(), r.bottom()};
}

// Trailing digits of a word drawn smaller and higher than its first letter.
void DropGluedMarker(const poppler::text_box& box, Word& word) {
    const std::size_t glyphs = box.text().size();
    if (glyphs < 2 || word.text.size() < 2 || !IsDigit(word.text.back())) return;
    const poppler::rectf first = box.char_bbox(0);
    std::size_t digits = 0;
    while (digits < word.text.size() - 1 && IsDigit(word.text[word.text.size() - 1 - digits])) {
        ++digits;
    }
    if (digits >= glyphs || IsDigit(word.text[0])) return;
    for (std::size_t i = glyphs - digits; i < glyphs; ++i) {
        const poppler::rectf c = box.char_bbox(i);
        if (!IsRaisedSmall(c.top(), c.bottom(), first.top(), first.bottom())) return;
    }
    word.text.resize(word.text.size() - digits);
    word.right = box.char_bbox(glyphs - digits - 1).right();
}

PageLines LinesOf(const poppler::page& page) {
    PageLines out;
    out.height = page.page_rect().height();
    std::vector<poppler::text_box> boxes = page.text_list();
    for (const poppler::text_box& box : boxes) {
        Word word = WordOf(box);
        if (word.text.empty()) continue;
        DropGluedMarker(box, word);
        const double middle = (word.top + word.bottom) / 2;
        bool sameLine = !out.lines.empty();
        if (sameLine) {
            const Line& line = out.lines.back();
            sameLine =
                middle > line.top && middle < line.bottom && word.left >= line.words.back().left;
        }
        if (!sameLine) {
            out.lines.push_back(Line{{}, word.left, word.top, word.right, word.bottom});
        }
        Line& line = out.lines.back();
        line.words.push_back(std::move(word));
        const Word& added = line.words.back();
        line.left = std::min(line.left, added.left);
        line.right = std::max(line.right, added.right);
        line.top = std::min(line.top, added.top);
        line.bottom = std::max(line.bottom, added.bottom);
    }
    // Markers standing as words of their own.
    for (Line& line : out.lines) {
        double top = line.bottom, bottom = line.top;
        for (const Word& word : line.words) {
            const bool number = std::all_of(word.text.begin(), word.text.end(), IsDigit);
            if (!number || line.words.size() == 1) {
                top = std::min(top, word.top);
                bottom = std::max(bottom, word.bottom);
            }
        }
        if (top >= bottom) continue;
        std::erase_if(line.words, [&](const Word& word) {
            return line.words.size() > 1 &&
                   std::all_of(word.text.begin(), word.text.end(), IsDigit) &&
                   &word != &line.words.front() &&
                   IsRaisedSmall(word.top, word.bottom, top, bottom);
        });
        line.top = top;
        line.bottom = bottom;
    }
    return out;
}

std::string TextOf(const Line& line) {
    std::string text;
    for (const Word& word : line.words) {
        if (!text.empty()) text += ' ';
        text += word.text;
    }
    return text;
}

// A running head or foot compared from page to page: page numbers differ.
std::string RunningKey(const Line& line) {
    std::string key;
    for (char c : TextOf(line)) {
        if (IsDigit(c)) {
            if (key.empty() || key.back() != '#') key += '#';
        } else {
            key += c;
        }
    }
    return key;
}

// The first two and last two lines of a page, within its outer sixth.
std::vector<std::size_t> MarginLines(const PageLines& page) {
    std::vector<std::size_t> out;
    const std::size_t n = page.lines.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Line& line = page.lines[i];
        const bool edge = i < 2 || i + 2 >= n;
        const bool outer = line.bottom < page.height / 6 || line.top > page.height * 5 / 6;
        if (edge && outer) out.push_back(i);
    }
    return out;
}

void DropRunningLines(std::vector<PageLines>& pages) {
    if (pages.size() < 2) return;
    std::map<std::string, std::size_t> seen;  // key -> pages it is on
    for (const PageLines& page : pages) {
        std::vector<std::string> keys;
        for (std::size_t i : MarginLines(page)) keys.push_back(RunningKey(page.lines[i]));
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const std::string& key : keys) ++seen[key];
    }
    // Alternating heads of left and right pages stand on half of them.
    const std::size_t needed = std::max<std::size_t>(2, pages.size() * 2 / 5);
    for (PageLines& page : pages) {
        std::vector<bool> drop(page.lines.size(), false);
        for (std::size_t i : MarginLines(page)) {
            drop[i] = seen[RunningKey(page.lines[i])] >= needed;
        }
        std::size_t i = 0;
        std::erase_if(page.lines, [&](const Line&) { return drop[i++]; });
    }
}

bool EndsSentence(const std::string& text) {
    if (text.empty()) return false;
    const char c = text.back();
    return c == '.' || c == '!' || c == '?' || c == ':' || text.ends_with("\xE2\x80\x9C") ||
           text.ends_with("\"");
}

// Whether `line` begins a new paragraph after `previous` on the same page.
bool NewParagraph(const Line& previous, const Line& line, double widest) {
    const double height = std::max(previous.height(), line.height());
    if (line.top < previous.top) return EndsSentence(TextOf(previous));  // a new column
    if (line.top - previous.bottom > 0.5 * height) return true;
    // A heading set larger or smaller than the text around it.
    if (line.height() > previous.height() * 1.2 || previous.height() > line.height() * 1.2) {
        return true;
    }
    if (!EndsSentence(TextOf(previous))) return false;
    // A short last line, or the next one indented.
    return previous.right < previous.left + 0.75 * widest || line.left > previous.left + height;
}

DocumentText Read(poppler::document* document, const std::atomic<bool>* cancel,
                  const DocumentProgress& progress) {
    if (document == nullptr) {
        return DocumentFailed("Die PDF-Datei ist besch\u00e4digt oder keine PDF-Datei");
    }
    std::unique_ptr<poppler::document> owned(document);
    if (document->is_locked()) return DocumentFailed("Die PDF-Datei ist verschl\u00fcsselt");
    const int count = document->pages();
    if (count <= 0)
        return DocumentFailed("Die PDF-Datei ist besch\u00e4digt oder hat keine Seiten");
    std::vector<PageLines> pages;
    pages.reserve(static_cast<std::size_t>(count));
    std::size_t bytes = 0;
    int reported = -1;
    for (int i = 0; i < count; ++i) {
        if (Cancelled(cancel)) return DocumentCancelled();
        std::unique_ptr<poppler::page> page(document->create_page(i));
        if (page) pages.push_back(LinesOf(*page));
        for (const Line& line : pages.empty() ? std::vector<Line>{} : pages.back().lines) {
            for (const Word& word : line.words) bytes += word.text.size() + 1;
        }
        if (bytes > DocumentBound()) return DocumentFailed("Das Dokument ist zu gro\u00df");
        const int percent = (i + 1) * 100 / count;
        if (progress && percent != reported) progress(reported = percent);
    }
    DropRunningLines(pages);

    Paragraphs text;
    const Line* previous = nullptr;
    for (const PageLines& page : pages) {
        double widest = 0;
        for (const Line& line : page.lines) widest = std::max(widest, line.right - line.left);
        bool pageStart = true;
        for (const Line& line : page.lines) {
            const std::string words = TextOf(line);
            if (previous != nullptr && (pageStart ? EndsSentence(TextOf(*previous))
                                                  : NewParagraph(*previous, line, widest))) {
                text.EndParagraph();
            }
            text.AddLine(words);
            previous = &line;
            pageStart = false;
        }
    }
    return DocumentFinished(text.Text());
}

void SilencePoppler() {
    static const bool silenced = [] {
        poppler::set_debug_error_function(Quiet, nullptr);
        return true;
    }();
    (void)silenced;
}

}  // namespace

DocumentText ReadPdf(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                     const DocumentProgress& progress) {
    SilencePoppler();
    return Read(poppler::document::load_from_file(path.string()), cancel, progress);
}

DocumentText ReadPdfBytes(std::string_view bytes, const std::atomic<bool>* cancel) {
    SilencePoppler();
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return DocumentFailed("Das Dokument ist zu gro\u00df");
    return Read(poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size())),
                cancel, {});
}

}  // namespace vk::documents
