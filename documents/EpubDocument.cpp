#include "documents/EpubDocument.h"

#include <QString>
#include <algorithm>
#include <map>
#include <set>

#include "documents/HtmlDocument.h"
#include "documents/XmlText.h"
#include "documents/ZipArchive.h"

namespace vk::documents {
namespace {

const char* const kNoPackage =
    "Das EPUB ist unvollst\u00e4ndig: Es nennt kein Paket (META-INF/container.xml)";
const char* const kNoSpine = "Das EPUB ist besch\u00e4digt: Es hat keine Lesereihenfolge";
const char* const kProtected = "Das EPUB ist durch einen Kopierschutz (DRM) verschl\u00fcsselt";

constexpr auto kContainerNs = u"urn:oasis:names:tc:opendocument:xmlns:container";
constexpr auto kOpfNs = u"http://www.idpf.org/2007/opf";
constexpr auto kOpsNs = u"http://www.idpf.org/2007/ops";
constexpr auto kEncryptionNs = u"http://www.w3.org/2001/04/xmlenc#";

bool HasToken(QStringView list, QStringView token) {
    if (list.isEmpty()) return false;
    for (const QStringView part : list.split(u' ', Qt::SkipEmptyParts)) {
        if (part == token) return true;
    }
    return false;
}

// The pages that list the book's contents, its pictures or its tables.
bool IsContentsPage(QStringView type) { return type == u"toc" || type == u"loi" || type == u"lot"; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The structure of the XHTML documents, by element.
enum class Role { Inline, Block, Row, Cell, Note, Pre, Marker };

bool IsBlock(QStringView name) {
    static const QStringView blocks[] = {
        u"address",  u"article",    u"aside",  u"blockquote", u"body",   u"caption", u"center",
        u"dd",       u"details",    u"dialog", u"dir",        u"div",    u"dl",      u"dt",
        u"fieldset", u"figcaption", u"figure", u"footer",     u"form",   u"h1",      u"h2",
        u"h3",       u"h4",         u"h5",     u"h6",         u"header", u"hgroup",  u"hr",
        u"legend",   u"li",         u"main",   u"menu",       u"ol",     u"p",       u"section",
        u"summary",  u"table",      u"tbody",  u"thead",      u"tfoot",  u"ul",      u"br",
    };
    return std::find(std::begin(blocks), std::end(blocks), name) != std::end(blocks);
}

// Elements that hold no text for a listener: code, styles, the head, the
// navigation, pictures drawn in markup, fallbacks of media and the
// annotations of ruby text.
bool IsSilent(QStringView name) {
    static const QStringView silent[] = {
        u"script", u"style",  u"head",   u"template", u"nav", u"svg", u"object", u"embed", u"audio",
        u"video",  u"iframe", u"select", u"textarea", u"rp",  u"rt",  u"canvas", u"map",
    };
    return std::find(std::begin(silent), std::end(silent), name) != std::end(silent);
}

bool IsNote(QStringView types, QStringView role) {
    static const QStringView notes[] = {u"footnote", u"footnotes", u"endnote", u"endnotes",
                                        u"rearnote", u"rearnotes", u"note"};
    for (const QStringView note : notes) {
        if (HasToken(types, note)) return true;
    }
    return HasToken(role, u"doc-footnote") || HasToken(role, u"doc-endnote") ||
           HasToken(role, u"doc-endnotes");
}

// A footnote marker: digits, asterisks, daggers, superscript digits, in
// brackets or not.
bool IsMarker(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty() || text.size() > 12) return false;
    static const std::string_view wide[] = {"\u2020", "\u2021", "\u00b9", "\u00b2",
                                            "\u00b3", "\u2070", "\u2074", "\u2075",
                                            "\u2076", "\u2077", "\u2078", "\u2079"};
    while (!text.empty()) {
        const char c = text.front();
        if ((c >= '0' && c <= '9') || c == '*' || c == '[' || c == ']' || c == '(' || c == ')') {
            text.remove_prefix(1);
            continue;
        }
        bool found = false;
        for (const std::string_view w : wide) {
            if (text.starts_with(w)) {
                text.remove_prefix(w.size());
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    return true;
}

struct Open {
    Role role = Role::Inline;
    TextLines* out = nullptr;  // where text went before this element (Note, Marker)
    TextLines::Mark mark{};
    bool glued = false;
};

}  // namespace

std::string EpubResolve(std::string_view base, std::string_view href) {
    href = href.substr(0, std::min(href.find('#'), href.find('?')));
    const std::size_t colon = href.find(':');
    if (colon != std::string_view::npos && colon < href.find('/')) return {};  // another scheme
    std::string joined;
    if (href.starts_with('/')) {
        joined = href.substr(1);
    } else {
        const std::size_t slash = base.rfind('/');
        if (slash != std::string_view::npos) joined = base.substr(0, slash + 1);
        joined += href;
    }
    std::string decoded;
    for (std::size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '%' && i + 2 < joined.size() && HexValue(joined[i + 1]) >= 0 &&
            HexValue(joined[i + 2]) >= 0) {
            decoded += static_cast<char>(HexValue(joined[i + 1]) * 16 + HexValue(joined[i + 2]));
            i += 2;
        } else {
            decoded += joined[i];
        }
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= decoded.size()) {
        std::size_t end = decoded.find('/', start);
        if (end == std::string::npos) end = decoded.size();
        const std::string part = decoded.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return {};
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string path;
    for (const std::string& part : parts) {
        if (!path.empty()) path += '/';
        path += part;
    }
    return path;
}

std::string EpubPackagePath(std::string_view containerXml, std::string& error) {
    XmlStream xml(containerXml, XmlDtd::Refuse);
    std::string first;
    while (xml.Next()) {
        if (!xml.IsStart() || !xml.Is(kContainerNs, u"rootfile")) continue;
        const std::string path = Utf8(xml.Attribute(u"full-path"));
        if (path.empty()) continue;
        if (xml.Attribute(u"media-type") == u"application/oebps-package+xml") return path;
        if (first.empty()) first = path;
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    if (first.empty()) error = kNoPackage;
    return first;
}

std::vector<std::string> EpubReadingOrder(std::string_view packageXml, std::string_view packagePath,
                                          std::string& error, std::string* navPath) {
    struct Item {
        std::string path;
        bool readable = false;
    };
    std::map<QString, Item> manifest;
    std::vector<std::pair<QString, bool>> spine;  // id, linear
    std::set<std::string> tocPages;
    QString ncxId;
    bool sawSpine = false;
    XmlStream xml(packageXml, XmlDtd::Refuse);
    while (xml.Next()) {
        if (!xml.IsStart() || xml.Namespace() != kOpfNs) continue;
        if (xml.Name() == u"item") {
            const QStringView type = xml.Attribute(u"media-type");
            Item item{EpubResolve(packagePath, Utf8(xml.Attribute(u"href"))), false};
            const bool nav = HasToken(xml.Attribute(u"properties"), u"nav");
            item.readable = (type == u"application/xhtml+xml" || type == u"text/html" ||
                             type == u"text/x-oeb1-document") &&
                            !nav;
            if (nav && navPath && navPath->empty()) *navPath = item.path;
            manifest[xml.Attribute(u"id").toString()] = item;
        } else if (xml.Name() == u"spine") {
            sawSpine = true;
            ncxId = xml.Attribute(u"toc").toString();
        } else if (xml.Name() == u"itemref") {
            spine.emplace_back(xml.Attribute(u"idref").toString(),
                               xml.Attribute(u"linear") != u"no");
        } else if (xml.Name() == u"reference" && IsContentsPage(xml.Attribute(u"type"))) {
            tocPages.insert(EpubResolve(packagePath, Utf8(xml.Attribute(u"href"))));
        }
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    if (!sawSpine) {
        error = kNoSpine;
        return {};
    }
    // Documents out of the linear order (notes, a cover) follow the book.
    std::vector<std::string> order;
    std::set<std::string> taken;
    for (const bool linear : {true, false}) {
        for (const auto& [id, itemLinear] : spine) {
            if (itemLinear != linear || id == ncxId) continue;
            const auto found = manifest.find(id);
            if (found == manifest.end() || !found->second.readable) continue;
            const std::string& path = found->second.path;
            if (path.empty() || tocPages.count(path) || !taken.insert(path).second) continue;
            order.push_back(path);
        }
    }
    return order;
}

std::vector<std::string> EpubNavContentsPages(std::string_view navXhtml, std::string_view navPath) {
    XmlStream xml(navXhtml, XmlDtd::AllowPlain, true);
    std::vector<std::string> pages;
    int landmarks = 0;  // the depth of the landmarks' nav, 0 outside it
    while (xml.Next()) {
        if (xml.IsEnd() && xml.Depth() == landmarks) landmarks = 0;
        if (!xml.IsStart()) continue;
        const QStringView types = xml.Attribute(kOpsNs, u"type");
        if (xml.Name() == u"nav" && HasToken(types, u"landmarks")) {
            landmarks = xml.Depth();
        } else if (landmarks && xml.Name() == u"a") {
            for (const QStringView type : types.split(u' ', Qt::SkipEmptyParts)) {
                if (IsContentsPage(type)) {
                    pages.push_back(EpubResolve(navPath, Utf8(xml.Attribute(u"href"))));
                    break;
                }
            }
        }
    }
    return pages;
}

std::string EpubChapterText(std::string_view xhtml, std::string& error,
                            const std::atomic<bool>* cancel) {
    XmlStream xml(xhtml, XmlDtd::AllowPlain, true);
    xml.SetCancel(cancel);
    TextLines body;
    TextLines notes;
    TextLines* out = &body;
    std::vector<Open> open;
    int pre = 0;
    while (xml.Next()) {
        if (xml.IsText()) {
            if (open.empty()) continue;
            if (pre == 0) {
                out->Add(xml.Text());
                continue;
            }
            const QStringView text = xml.Text();
            qsizetype start = 0;
            for (qsizetype end; (end = text.indexOf(u'\n', start)) >= 0; start = end + 1) {
                out->Add(text.mid(start, end - start));
                out->EndLine();
            }
            out->Add(text.mid(start));
            continue;
        }
        if (xml.IsEnd()) {
            if (open.empty()) continue;
            const Open element = open.back();
            open.pop_back();
            switch (element.role) {
                case Role::Block: out->EndLine(); break;
                case Role::Row: out->EndRow(); break;
                case Role::Cell: out->EndCell(); break;
                case Role::Pre:
                    --pre;
                    out->EndLine();
                    break;
                case Role::Note:
                    out->EndLine();
                    out = element.out;
                    break;
                case Role::Marker:
                    if (element.glued && element.out == out && IsMarker(out->Since(element.mark))) {
                        out->Back(element.mark);
                    }
                    break;
                case Role::Inline: break;
            }
            continue;
        }
        QStringView name = xml.Name();
        QString lowered;  // HTML's names in capitals, rare enough to cost a copy
        if (std::any_of(name.begin(), name.end(), [](QChar c) { return c.isUpper(); })) {
            lowered = name.toString().toLower();
            name = lowered;
        }
        const QStringView types = xml.Attribute(kOpsNs, u"type");
        const QStringView role = xml.Attribute(u"role");
        if (name == u"math") {
            const QStringView alt = xml.Attribute(u"alttext");
            out->Space();
            out->Add(alt);
            out->Space();
        }
        if (name == u"math" || IsSilent(name) || !xml.Attribute(u"hidden").isNull() ||
            HasToken(types, u"noteref") || HasToken(role, u"doc-noteref") ||
            HasToken(types, u"pagebreak") || HasToken(role, u"doc-pagebreak") ||
            HasToken(role, u"doc-backlink")) {
            xml.SkipElement();
            continue;
        }
        Open element;
        const bool inNote = out == &notes;
        if (!inNote && IsNote(types, role)) {
            element.role = Role::Note;
            element.out = out;
            out->Space();
            out = &notes;
            out->EndLine();
        } else if (name == u"tr") {
            element.role = Role::Row;
            out->BeginRow();
        } else if (name == u"td" || name == u"th") {
            element.role = Role::Cell;
            out->BeginCell();
        } else if (name == u"pre") {
            element.role = Role::Pre;
            ++pre;
            out->EndLine();
        } else if (IsBlock(name)) {
            element.role = Role::Block;
            out->EndLine();
        } else if (name == u"img" || name == u"area" || name == u"input") {
            out->Space();
            out->Add(xml.Attribute(u"alt"));
            out->Space();
        } else if (name == u"sup" || (name == u"a" && !xml.Attribute(u"href").isEmpty())) {
            // Known as a marker only at its end, when its text is seen.
            element.role = Role::Marker;
            element.out = out;
            element.mark = out->Here();
            element.glued = out->Last() != '\0' && !element.mark.space;
        }
        open.push_back(element);
    }
    if (xml.Failed()) {
        error = xml.Error();
        return {};
    }
    body.AddLines(notes.Take());
    return body.Take();
}

DocumentText ReadEpub(ZipArchive& archive, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress) {
    std::string error;
    std::string container;
    switch (archive.Read("META-INF/container.xml", container, error)) {
        case ZipRead::Ok: break;
        case ZipRead::Missing: return DocumentFailed(kNoPackage);
        case ZipRead::Failed: return DocumentFailed(error);
    }
    const std::string packagePath = EpubPackagePath(container, error);
    if (packagePath.empty()) return DocumentFailed(error);
    std::string package;
    switch (archive.Read(packagePath, package, error)) {
        case ZipRead::Ok: break;
        case ZipRead::Missing: return DocumentFailed(kNoPackage);
        case ZipRead::Failed: return DocumentFailed(error);
    }
    std::string navPath;
    std::vector<std::string> order = EpubReadingOrder(package, packagePath, error, &navPath);
    if (!error.empty()) return DocumentFailed(error);
    // EPUB 3 names its contents pages in the navigation document's landmarks.
    std::string nav;
    if (!navPath.empty() && archive.Read(navPath, nav, error) == ZipRead::Ok) {
        for (const std::string& page : EpubNavContentsPages(nav, navPath)) std::erase(order, page);
    }
    error.clear();

    // Documents encrypted by a copy protection are no XML to us.
    std::string encryption;
    if (archive.Read("META-INF/encryption.xml", encryption, error) == ZipRead::Ok) {
        const std::set<std::string> chapters(order.begin(), order.end());
        XmlStream xml(encryption, XmlDtd::Refuse);
        while (xml.Next()) {
            if (!xml.IsStart() || !xml.Is(kEncryptionNs, u"CipherReference")) continue;
            const std::string path = EpubResolve("", Utf8(xml.Attribute(u"URI")));
            if (chapters.count(path)) return DocumentFailed(kProtected);
        }
    }

    std::string text;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (Cancelled(cancel)) return DocumentCancelled();
        std::string chapter;
        switch (archive.Read(order[i], chapter, error)) {
            case ZipRead::Ok: break;
            case ZipRead::Missing: continue;  // the rest of the book still reads
            case ZipRead::Failed: return DocumentFailed(error);
        }
        std::string chapterText = EpubChapterText(chapter, error, cancel);
        if (Cancelled(cancel)) return DocumentCancelled();
        if (error == kXmlDamaged) {
            // Some books carry HTML that is no well-formed XML (an open <br>,
            // a bare &): the HTML parser reads what it can of it.
            error.clear();
            const DocumentText html = ReadHtmlText(chapter, cancel);
            if (html.cancelled) return DocumentCancelled();
            chapterText = html.ok ? html.text + '\n' : std::string();
        }
        if (!error.empty()) return DocumentFailed(error);
        text += chapterText;
        text += '\n';
        if (text.size() > DocumentBound()) return DocumentFailed("Das Dokument ist zu gro\u00df");
        if (progress) progress(static_cast<int>((i + 1) * 100 / order.size()));
    }
    return DocumentFinished(text);
}

DocumentText ReadEpub(const std::filesystem::path& path, const std::atomic<bool>* cancel,
                      const DocumentProgress& progress) {
    std::string error;
    const auto archive = ZipArchive::Open(path, error);
    if (!archive) return DocumentFailed(error);
    return ReadEpub(*archive, cancel, progress);
}

}  // namespace vk::documents
