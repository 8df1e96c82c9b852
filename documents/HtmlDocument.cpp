/*
 * Turns an HTML page into plain text: libxml2 parses it into a tree, which is walked once in
 * document order. The file reader loads the bytes and hands them to the memory reader, which
 * checks the size, silences the parser and starts the walk. The walk decides by element what to
 * leave out and where a line or cell ends; a collector gathers the text and settles the white
 * space. One state shared by the whole recursion carries the text and stops the walk on cancelling
 * or too much output.
 */
#include "documents/HtmlDocument.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

namespace vk::documents {
namespace {

// The type is tested first because text and comment nodes carry names of their own in libxml2.
// Case is ignored, so "NAV" and "nav" match alike.
bool Is(const xmlNode* node, const char* name) {
    return node->type == XML_ELEMENT_NODE && node->name != nullptr &&
           xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0;
}

bool IsAny(const xmlNode* node, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (Is(node, name)) return true;
    }
    return false;
}

// xmlGetProp hands out a copy that must be released with xmlFree. A missing attribute and an empty
// one both come back as an empty string; where presence alone counts, as for hidden, xmlHasProp is
// needed.
std::string Attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return {};
    std::string out(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return out;
}

// Only ASCII letters change, so the bytes of UTF-8 characters pass through untouched whatever the
// locale.
std::string Lowered(std::string s) {
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
}

// Elements whose content is never read: code, styles, metadata, navigation,
// form choices, and what the page hides.
bool IsSkipped(const xmlNode* node) {
    if (IsAny(node, {"script", "style", "head", "noscript", "template", "nav", "select", "svg",
                     "math", "iframe", "object", "embed", "canvas", "audio", "video"})) {
        return true;
    }
    if (xmlHasProp(node, reinterpret_cast<const xmlChar*>("hidden")) != nullptr) return true;
    if (Lowered(Attribute(node, "aria-hidden")) == "true") return true;
    const std::string role = Lowered(Attribute(node, "role"));
    if (role == "navigation" || role == "search") return true;
    std::string style = Lowered(Attribute(node, "style"));
    // Blanks go first so that one search finds "display: none" as well as "display:none".
    std::erase(style, ' ');
    return style.find("display:none") != std::string::npos;
}

bool IsBlock(const xmlNode* node) {
    return IsAny(
        node, {"p",        "div",        "section", "article", "main",     "aside",      "header",
               "footer",   "blockquote", "pre",     "address", "figure",   "figcaption", "form",
               "fieldset", "legend",     "dl",      "dt",      "dd",       "ul",         "ol",
               "li",       "table",      "tr",      "caption", "h1",       "h2",         "h3",
               "h4",       "h5",         "h6",      "hr",      "center",   "details",    "summary",
               "body",     "html",       "option",  "label",   "textarea", "tbody",      "thead",
               "tfoot",    "menu"});
}

// Text inside a link only, or nothing but white space.
bool HasTextOutsideLinks(const xmlNode* node, int depth) {
    // Past the limit the answer is yes, while ContainsNav says no: both lean towards reading an
    // element that is nested too deep to judge.
    if (depth > 64) return true;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (child->type == XML_TEXT_NODE && child->content != nullptr) {
            for (const xmlChar* c = child->content; *c; ++c) {
                if (*c > ' ') return true;
            }
        } else if (child->type == XML_ELEMENT_NODE && !Is(child, "a") &&
                   HasTextOutsideLinks(child, depth + 1)) {
            return true;
        }
    }
    return false;
}

bool ContainsNav(const xmlNode* node, int depth) {
    if (depth > 64) return false;
    for (const xmlNode* child = node->children; child != nullptr; child = child->next) {
        if (Is(child, "nav") ||
            (child->type == XML_ELEMENT_NODE && ContainsNav(child, depth + 1))) {
            return true;
        }
    }
    return false;
}

// A header or footer of the whole page that holds the site's menu or only
// links: its chrome, not its text. Any other header or footer is read.
bool IsSiteChrome(const xmlNode* node) {
    if (!IsAny(node, {"header", "footer"})) return false;
    if (node->parent == nullptr || !Is(node->parent, "body")) return false;
    return ContainsNav(node, 0) || !HasTextOutsideLinks(node, 0);
}

// Collects text with white space collapsed. A blank is only noted in space_ and written before the
// next visible character, so "a \n b" gives "a b", even when the pieces come from different nodes,
// and a line neither begins nor ends with a blank. out_ never holds two line ends in a row.
class TextOut {
  public:
    void Text(const char* text, bool preformatted) {
        for (const char* c = text; *c; ++c) {
            // A soft hyphen and a zero-width space are never heard.
            if (std::strncmp(c, "\xC2\xAD", 2) == 0) {
                // With the loop's own step this passes the character's two bytes; the three-byte
                // one below needs two steps here.
                ++c;
                continue;
            }
            if (std::strncmp(c, "\xE2\x80\x8B", 3) == 0) {
                c += 2;
                continue;
            }
            // In preformatted text line ends survive, but runs of blanks still collapse.
            if (preformatted && *c == '\n') {
                Break();
            } else if (*c == ' ' || *c == '\t' || *c == '\r' || *c == '\n' || *c == '\f') {
                space_ = true;
            } else {
                if (space_ && !out_.empty() && out_.back() != '\n') out_ += ' ';
                space_ = false;
                out_ += *c;
            }
        }
    }
    void Space() { space_ = true; }
    void Break() {
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
        space_ = false;
    }
    // Between a table's cells: a pause, unless the cell ended in one.
    void Cell() {
        if (out_.empty() || out_.back() == '\n') return;
        // A row's first cell finds a line end before it and gets no comma. After "Name" the next
        // cell "Alter" gives "Name, Alter"; after "Name:" it gives "Name: Alter".
        const char last = out_.back();
        if (last != '.' && last != ',' && last != ';' && last != ':' && last != '!' &&
            last != '?') {
            out_ += ',';
        }
        space_ = true;
    }
    std::size_t Size() const { return out_.size(); }
    const std::string& Result() const { return out_; }

  private:
    std::string out_;
    bool space_ = false;
};

struct Walk {
    TextOut out;
    const std::atomic<bool>* cancel;
    std::size_t visited = 0;
    bool stopped = false;
};

// Siblings are handled by the loop and only children by recursion, so the stack grows with the
// nesting, not with the length of the page.
void Visit(Walk& walk, const xmlNode* node, int depth, bool preformatted) {
    for (; node != nullptr && !walk.stopped; node = node->next) {
        // The mask 0x3FF keeps the low ten bits, so the test runs at every 1024th node; the text
        // may already have passed the bound when the walk stops.
        if ((++walk.visited & 0x3FF) == 0 &&
            (Cancelled(walk.cancel) || walk.out.Size() > DocumentBound())) {
            walk.stopped = true;
            return;
        }
        if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
            if (node->content != nullptr) {
                walk.out.Text(reinterpret_cast<const char*>(node->content), preformatted);
            }
            continue;
        }
        if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_NODE &&
            node->type != XML_HTML_DOCUMENT_NODE) {
            continue;
        }
        if (node->type == XML_ELEMENT_NODE) {
            if (IsSkipped(node) || IsSiteChrome(node)) continue;
            if (Is(node, "br")) {
                walk.out.Break();
                continue;
            }
            if (IsAny(node, {"img", "area"}) ||
                (Is(node, "input") && Lowered(Attribute(node, "type")) == "image")) {
                const std::string alt = Attribute(node, "alt");
                walk.out.Space();
                walk.out.Text(alt.c_str(), false);
                walk.out.Space();
                continue;
            }
        }
        // The parser keeps nesting bounded; this keeps the walk's stack so too.
        if (depth > 512) continue;
        const bool block = node->type == XML_ELEMENT_NODE && IsBlock(node);
        // Cells are not blocks: they share the line of their row, which is broken before and
        // after, while Cell sets them apart.
        const bool cell = IsAny(node, {"td", "th"});
        if (block) walk.out.Break();
        if (cell) walk.out.Cell();
        Visit(walk, node->children, depth + 1, preformatted || Is(node, "pre"));
        if (block) walk.out.Break();
        if (cell || IsAny(node, {"dt", "dd"})) walk.out.Space();
    }
}

// Implied html and body elements keep the page's structure as a browser's:
// without them, a fragment's paragraphs would nest.
constexpr int kOptions =
    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_COMPACT;

// libxml2 tells of a page's encoding errors on stderr, even when asked to
// keep its parse errors to itself; the page is read as far as it goes.
void Quiet(void*, const char*, ...) {}

DocumentText TextOfDocument(htmlDocPtr document, const std::atomic<bool>* cancel) {
    if (document == nullptr) return DocumentFailed("Die HTML-Datei kann nicht gelesen werden");
    // Frees the tree on every way out; the collected text is a copy and does not depend on it.
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> owned(document, xmlFreeDoc);
    Walk walk{{}, cancel};
    Visit(walk, xmlDocGetRootElement(document), 0, false);
    // stopped stands for both cancelling and too much text, so cancelling is ruled out first.
    if (Cancelled(cancel)) return DocumentCancelled();
    if (walk.stopped) return DocumentFailed("Das Dokument ist zu gro\u00df");
    return DocumentFinished(walk.out.Result());
}

}  // namespace

DocumentText ReadHtmlText(std::string_view html, const std::atomic<bool>* cancel) {
    // htmlReadMemory takes the length as an int, so a larger one must be turned away before the
    // cast.
    if (html.size() > static_cast<std::size_t>(INT_MAX) || html.size() > DocumentBound()) {
        return DocumentFailed("Das Dokument ist zu gro\u00df");
    }
    xmlSetGenericErrorFunc(nullptr, Quiet);  // the calling thread's own
    return TextOfDocument(
        htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, nullptr, kOptions),
        cancel);
}

DocumentText ReadHtml(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress) {
    // Opening at the end makes tellg give the size, which is checked before memory is taken for
    // it.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) return DocumentFailed("Die Datei kann nicht gelesen werden");
    const std::streamoff size = file.tellg();
    if (size < 0) return DocumentFailed("Die Datei kann nicht gelesen werden");
    if (static_cast<std::uintmax_t>(size) > DocumentBound()) {
        return DocumentFailed("Das Dokument ist zu gro\u00df");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    file.read(bytes.data(), size);
    if (file.gcount() != size) return DocumentFailed("Die Datei kann nicht gelesen werden");
    if (progress) progress(0);
    DocumentText text = ReadHtmlText(bytes, cancel);
    // 100 is reported after a failed or cancelled read too; only the returned text tells them
    // apart.
    if (progress) progress(100);
    return text;
}

}  // namespace vk::documents
