/*
 * Loads a PDF through poppler, rebuilds its lines from word boxes and joins them into paragraphs.
 * Both entry points silence poppler's messages, then give Read a loaded document and a function
 * that loads it again for helper threads. Read lets ReadPages fill one shared PageWork, a slot per
 * page, and joins the helpers before it looks at the result. Only then can DropRunningLines
 * compare the margins of all pages, and the lines left go to Paragraphs in page order, with
 * NewParagraph or EndsSentence deciding where a paragraph ends.
 */
#include "documents/PdfDocument.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "documents/Paragraphs.h"

namespace vk::documents {
namespace {

// Coordinates grow downwards: top is the smaller value, so bottom - top is the height.
struct Word {
    std::string text;
    double left, top, right, bottom;
};

// The box grows with each word added; LinesOf later narrows top and bottom to the words that are
// not bare numbers, if there are any.
struct Line {
    std::vector<Word> words;
    double left = 0, top = 0, right = 0, bottom = 0;
    std::string text;  // the words, once they are all there
    double height() const { return bottom - top; }
};

// A page that poppler cannot create keeps this default state, no lines and height 0, and so adds
// nothing to the text.
struct PageLines {
    std::vector<Line> lines;
    double height = 0;
};

void Quiet(const std::string&, void*) {}

// poppler's own conversion goes through iconv for every word: several
// times slower than the whole page's layout.
std::string Utf8(const poppler::ustring& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The ++i takes the second half, so the loop does not see it again.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        } else if (c >= 0xD800 && c < 0xE000) {
            // Half a pair has no valid UTF-8 form, so the replacement character stands in for it.
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, for example U+00E4: 0xE4 >> 6 is 3, giving C3, and the low six bits 0x24
            // give A4.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A footnote marker: digits set smaller and raised above the line's other
// words. Left out, so that "Mitgliedern¹" is not heard as "Mitgliedern eins".
bool IsRaisedSmall(double top, double bottom, double lineTop, double lineBottom) {
    // In a line from 100 to 112 the height is 12: digits from 100 to 107 pass, being 7 high (under
    // 9.6) and ending above 110.2. Digits from 102 to 112 are too tall and stay. A line without
    // height has no markers.
    const double height = lineBottom - lineTop;
    return height > 0 && bottom - top < 0.8 * height && bottom < lineBottom - 0.15 * height;
}

Word WordOf(const poppler::ustring& text, const poppler::text_box& box) {
    const poppler::rectf r = box.bbox();
    return Word{Utf8(text), r.left(), r.top(), r.right(), r.bottom()};
}

// Trailing digits of a word drawn smaller and higher than its first letter.
void DropGluedMarker(const poppler::text_box& box, std::size_t glyphs, Word& word) {
    // `glyphs` counts the UTF-16 units of the box's text, the index char_bbox is asked with, while
    // word.text is UTF-8. The two differ for umlauts, but a digit is one unit in both, so counting
    // from the end works.
    if (glyphs < 2 || word.text.size() < 2 || !IsDigit(word.text.back())) return;
    const poppler::rectf first = box.char_bbox(0);
    std::size_t digits = 0;
    while (digits < word.text.size() - 1 && IsDigit(word.text[word.text.size() - 1 - digits])) {
        ++digits;
    }
    // A word that begins with a digit, such as a year, is left whole. The first test keeps the
    // glyph index below from wrapping under zero.
    if (digits >= glyphs || IsDigit(word.text[0])) return;
    for (std::size_t i = glyphs - digits; i < glyphs; ++i) {
        const poppler::rectf c = box.char_bbox(i);
        // One digit of normal size among them and the word stays as it is, since the digits are
        // then not purely a marker.
        if (!IsRaisedSmall(c.top(), c.bottom(), first.top(), first.bottom())) return;
    }
    // "Wort12" has 6 glyphs and 2 digits: glyphs 4 and 5 are tested, "Wort" remains, and its right
    // edge becomes that of glyph 3.
    word.text.resize(word.text.size() - digits);
    word.right = box.char_bbox(glyphs - digits - 1).right();
}

std::string TextOf(const Line& line) {
    std::string text;
    for (const Word& word : line.words) {
        if (!text.empty()) text += ' ';
        text += word.text;
    }
    return text;
}

// Words are taken in the order poppler lists them. One joins the last line if its vertical middle
// lies within that line and it does not start left of the line's last word; a jump back to the
// left, as into another row or column, opens a new line.
PageLines LinesOf(const poppler::page& page) {
    PageLines out;
    out.height = page.page_rect().height();
    std::vector<poppler::text_box> boxes = page.text_list();
    for (const poppler::text_box& box : boxes) {
        const poppler::ustring text = box.text();
        Word word = WordOf(text, box);
        if (word.text.empty()) continue;
        DropGluedMarker(box, text.size(), word);
        const double middle = (word.top + word.bottom) / 2;
        bool sameLine = !out.lines.empty();
        if (sameLine) {
            const Line& line = out.lines.back();
            sameLine =
                middle > line.top && middle < line.bottom && word.left >= line.words.back().left;
        }
        if (!sameLine) {
            out.lines.push_back(Line{{}, word.left, word.top, word.right, word.bottom, {}});
        }
        // Fetched anew, since the push_back above may have moved the lines; `word` is moved from
        // below, so its box is read from `added`.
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
        // The span starts inside out and is widened only by words that are not bare numbers. If
        // there are none, as in a table row "12 34", it stays inverted and the line keeps all its
        // numbers.
        double top = line.bottom, bottom = line.top;
        for (const Word& word : line.words) {
            const bool number = std::all_of(word.text.begin(), word.text.end(), IsDigit);
            if (!number || line.words.size() == 1) {
                top = std::min(top, word.top);
                bottom = std::max(bottom, word.bottom);
            }
        }
        if (top >= bottom) {
            line.text = TextOf(line);
            continue;
        }
        // The first word of a line stays whatever its size, so a line never loses its beginning or
        // becomes empty here.
        std::erase_if(line.words, [&](const Word& word) {
            return line.words.size() > 1 &&
                   std::all_of(word.text.begin(), word.text.end(), IsDigit) &&
                   &word != &line.words.front() &&
                   IsRaisedSmall(word.top, word.bottom, top, bottom);
        });
        // Without the raised markers in the box, NewParagraph measures gaps and heights on the
        // words proper.
        line.top = top;
        line.bottom = bottom;
        line.text = TextOf(line);
    }
    return out;
}

// A running head or foot compared from page to page: page numbers differ.
std::string RunningKey(const Line& line) {
    // A run of digits becomes a single '#', so "Seite 9" and "Seite 10" both give "Seite #".
    std::string key;
    for (char c : line.text) {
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
        // Written as i + 2 >= n because n - 2 would wrap on a page with fewer than two lines. Up
        // to four lines, every line is an edge line.
        const bool edge = i < 2 || i + 2 >= n;
        const bool outer = line.bottom < page.height / 6 || line.top > page.height * 5 / 6;
        if (edge && outer) out.push_back(i);
    }
    return out;
}

// Works in two passes, counting over all pages before anything is erased, so that MarginLines
// picks the same lines both times. A single page has nothing to repeat and is left alone.
void DropRunningLines(std::vector<PageLines>& pages) {
    if (pages.size() < 2) return;
    std::map<std::string, std::size_t> seen;  // key -> pages it is on
    for (const PageLines& page : pages) {
        std::vector<std::string> keys;
        for (std::size_t i : MarginLines(page)) keys.push_back(RunningKey(page.lines[i]));
        // A key counts once per page, even if head and foot of the page read the same.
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
        // The counter is captured by reference, so copies of the predicate that the algorithm
        // makes go on counting together. The decisions were made beforehand because erasing shifts
        // the lines.
        std::erase_if(page.lines, [&](const Line&) { return drop[i++]; });
    }
}

// The three bytes are U+201C, which closes a German quotation. A colon counts as an end too, so
// what it introduces can start a paragraph.
bool EndsSentence(const std::string& text) {
    if (text.empty()) return false;
    const char c = text.back();
    return c == '.' || c == '!' || c == '?' || c == ':' || text.ends_with("\xE2\x80\x9C") ||
           text.ends_with("\"");
}

// Whether `line` begins a new paragraph after `previous` on the same page.
bool NewParagraph(const Line& previous, const Line& line, double widest) {
    // The tests go from strong to weak: a jump upwards is settled first, because the gap below
    // means nothing across columns; then a wide gap or a change of size parts lines even in
    // mid-sentence; indents and short lines count only after a sentence's end.
    const double height = std::max(previous.height(), line.height());
    if (line.top < previous.top) return EndsSentence(previous.text);  // a new column
    if (line.top - previous.bottom > 0.5 * height) return true;
    // A heading set larger or smaller than the text around it.
    if (line.height() > previous.height() * 1.2 || previous.height() > line.height() * 1.2) {
        return true;
    }
    if (!EndsSentence(previous.text)) return false;
    // A short last line, or the next one indented.
    return previous.right < previous.left + 0.75 * widest || line.left > previous.left + height;
}

// The pages' lines, read by several threads on long documents: each thread
// has a document of its own (poppler's are not shared between threads) and
// takes the next pages not yet taken.
struct PageWork {
    // `pages` gets its full size here and never grows, so threads can write different elements
    // without a lock. `chunk` is not atomic and must be set before the first thread starts.
    explicit PageWork(int pageCount)
        : count(pageCount), chunk(1), pages(static_cast<std::size_t>(pageCount)) {}
    const int count;
    int chunk;
    std::vector<PageLines> pages;
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<std::size_t> bytes{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> tooLarge{false};
    std::atomic<bool> outOfMemory{false};
};

// Run by the caller's thread and each helper at once, each with its own document. Stop and cancel
// are looked at between chunks, so a chunk begun is normally finished.
void ReadPages(poppler::document& document, PageWork& work, const std::atomic<bool>* cancel,
               const std::function<void()>& afterChunk) {
    while (!work.stop) {
        if (Cancelled(cancel)) {
            work.stop = true;
            return;
        }
        // Each fetch_add hands out a range no other thread gets: with 100 pages in chunks of 8 the
        // last one is 96 to 99. `next` may run past count, which ends the loop.
        const int first = work.next.fetch_add(work.chunk);
        if (first >= work.count) return;
        const int end = std::min(first + work.chunk, work.count);
        for (int i = first; i < end; ++i) {
            std::unique_ptr<poppler::page> page(document.create_page(i));
            if (!page) continue;
            PageLines lines = LinesOf(*page);
            std::size_t size = 0;
            for (const Line& line : lines.lines) size += line.text.size() + 1;
            // fetch_add returns the sum before this page, hence the second `+ size`. The bound
            // holds for all threads together, and `stop` makes the others give up too.
            if (work.bytes.fetch_add(size) + size > DocumentBound()) {
                work.tooLarge = true;
                work.stop = true;
                return;
            }
            work.pages[static_cast<std::size_t>(i)] = std::move(lines);
        }
        // Counted before the callback, so the progress reported includes this chunk.
        work.done.fetch_add(end - first);
        if (afterChunk) afterChunk();
    }
}

using Reopen = std::function<poppler::document*()>;

// Threads beside the caller's for a document of this many pages.
unsigned HelpersFor(int pages) {
    if (pages < 64) return 0;
    // May be 0 when the number of cores is unknown, which then means no helpers; 8 cores give 3.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::min(cores > 1 ? cores - 1 : 0u, 3u);
}

// Takes ownership of `document`, which may be null. `reopen` is called from helper threads, each
// call making a separate document.
DocumentText Read(poppler::document* document, const Reopen& reopen,
                  const std::atomic<bool>* cancel, const DocumentProgress& progress) {
    if (document == nullptr) {
        return DocumentFailed("Die PDF-Datei ist besch\u00e4digt oder keine PDF-Datei");
    }
    std::unique_ptr<poppler::document> owned(document);
    if (document->is_locked()) return DocumentFailed("Die PDF-Datei ist verschl\u00fcsselt");
    const int count = document->pages();
    if (count <= 0)
        return DocumentFailed("Die PDF-Datei ist besch\u00e4digt oder hat keine Seiten");

    PageWork work(count);
    const unsigned helpers = HelpersFor(count);
    if (helpers > 0) work.chunk = 8;
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < helpers; ++i) {
        threads.emplace_back([&] {
            // An exception leaving a thread would end the program, so it becomes a flag that Read
            // turns into bad_alloc after the join. A helper whose document does not open simply
            // leaves the pages to the others.
            try {
                std::unique_ptr<poppler::document> own(reopen());
                if (own && !own->is_locked()) ReadPages(*own, work, cancel, {});
            } catch (...) {
                work.outOfMemory = true;
                work.stop = true;
            }
        });
    }
    int reported = -1;
    // Given only to the ReadPages call on this thread, so `progress` is never called from a helper
    // and `reported` needs no lock. It is called only when the percentage changes.
    const auto report = [&] {
        const int percent = work.done * 100 / count;
        if (progress && percent != reported) progress(reported = percent);
    };
    try {
        ReadPages(*document, work, cancel, report);
    } catch (...) {
        // Helpers use `work` by reference, and destroying a thread not yet joined ends the
        // program, so they are stopped and joined before the exception goes on.
        work.stop = true;
        for (std::thread& thread : threads) thread.join();
        throw;
    }
    // The page slots and flags may be read only from here on.
    for (std::thread& thread : threads) thread.join();
    if (Cancelled(cancel)) return DocumentCancelled();
    if (work.outOfMemory) throw std::bad_alloc();
    if (work.tooLarge) return DocumentFailed("Das Dokument ist zu gro\u00df");
    std::vector<PageLines>& pages = work.pages;
    DropRunningLines(pages);

    Paragraphs text;
    // Points into `pages`, which no longer changes, and carries over from page to page, past empty
    // ones as well.
    const Line* previous = nullptr;
    for (const PageLines& page : pages) {
        double widest = 0;
        for (const Line& line : page.lines) widest = std::max(widest, line.right - line.left);
        bool pageStart = true;
        for (const Line& line : page.lines) {
            // Positions on two different pages cannot be compared, so at a page's start only the
            // sentence's end decides.
            if (previous != nullptr && (pageStart ? EndsSentence(previous->text)
                                                  : NewParagraph(*previous, line, widest))) {
                text.EndParagraph();
            }
            text.AddLine(line.text);
            previous = &line;
            pageStart = false;
        }
    }
    return DocumentFinished(text.Text());
}

void SilencePoppler() {
    // The static is initialised once, even with several callers at a time. It comes before loading
    // because a damaged file makes poppler print while it opens.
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
    const std::string name = path.string();
    // The lambda refers to `name`, which is fine because Read joins its helpers before it returns.
    return Read(
        poppler::document::load_from_file(name),
        [&] { return poppler::document::load_from_file(name); }, cancel, progress);
}

DocumentText ReadPdfBytes(std::string_view bytes, const std::atomic<bool>* cancel) {
    SilencePoppler();
    // poppler takes the length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return DocumentFailed("Das Dokument ist zu gro\u00df");
    // poppler does not copy raw data: `bytes` has to stay valid for the whole call, for the
    // helpers' documents too.
    const auto load = [&] {
        return poppler::document::load_from_raw_data(bytes.data(), static_cast<int>(bytes.size()));
    };
    return Read(load(), load, cancel, {});
}

}  // namespace vk::documents
