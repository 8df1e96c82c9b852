// The XML inside the zip documents: the guards of the stream (DTDs, entity
// expansion, depth), and each format's way from its XML to lines of text.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "documents/DocxDocument.h"
#include "documents/EpubDocument.h"
#include "documents/OdtDocument.h"
#include "documents/XmlText.h"

namespace vk::documents {
namespace {

std::string Streamed(const std::string& xml, XmlDtd dtd, bool htmlEntities, std::string& error) {
    XmlStream stream(xml, dtd, htmlEntities);
    std::string text;
    while (stream.Next()) {
        if (stream.IsText()) text += Utf8(stream.Text());
    }
    error = stream.Error();
    return text;
}

std::string Nested(int depth) {
    std::string xml;
    for (int i = 0; i < depth; ++i) xml += "<a>";
    xml += "x";
    for (int i = 0; i < depth; ++i) xml += "</a>";
    return xml;
}

TEST(XmlStream, Guards) {
    const std::string laughs =
        "<!DOCTYPE r [<!ENTITY a \"haha\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><r>&b;</r>";
    const struct {
        const char* name;
        std::string xml;
        XmlDtd dtd;
        bool html;
        std::string text;
        std::string error;
    } cases[] = {
        {"plain",
         "<r>Gr\xC3\xBC\xC3\x9F"
         "e &amp; &#228;</r>",
         XmlDtd::Refuse, false, "Gr\u00fc\u00dfe & \u00e4", ""},
        {"an internal entity", laughs, XmlDtd::AllowPlain, false, "", kXmlEntities},
        {"an external entity",
         "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>", XmlDtd::AllowPlain,
         false, "", kXmlEntities},
        // Qt takes no parameter entity at all.
        {"a parameter entity", "<!DOCTYPE r [<!ENTITY % p \"x\"> %p;]><r>x</r>", XmlDtd::AllowPlain,
         false, "", kXmlDamaged},
        {"any DOCTYPE where none belongs", "<!DOCTYPE r><r>x</r>", XmlDtd::Refuse, false, "",
         kXmlEntities},
        {"XHTML's DOCTYPE", "<!DOCTYPE html><html>x</html>", XmlDtd::AllowPlain, false, "x", ""},
        {"HTML's entities",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
         "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><p>a&nbsp;b&auml;&unbekannt;c</p>",
         XmlDtd::AllowPlain, true, "a\u00a0b\u00e4c", ""},
        {"HTML's entities without a DOCTYPE", "<p>&bdquo;Ja&ldquo;</p>", XmlDtd::Refuse, true,
         "\u201eJa\u201c", ""},
        {"an entity unknown to XML", "<p>&nbsp;</p>", XmlDtd::Refuse, false, "", kXmlDamaged},
        {"not well-formed", "<r><a></r>", XmlDtd::Refuse, false, "", kXmlDamaged},
        {"deep", Nested(kXmlMostDepth), XmlDtd::Refuse, false, "x", ""},
        {"too deep", Nested(kXmlMostDepth + 1), XmlDtd::Refuse, false, "", kXmlTooDeep},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::string text = Streamed(c.xml, c.dtd, c.html, error);
        EXPECT_EQ(error, c.error) << c.name;
        if (c.error.empty()) {
            EXPECT_EQ(text, c.text) << c.name;
        }
    }
}

TEST(XmlStream, GivesUpSoonAfterACancel) {
    std::string xml = "<r>";
    for (int i = 0; i < 100000; ++i) xml += "<p>x</p>";
    xml += "</r>";
    std::atomic<bool> cancel{false};
    XmlStream stream(xml, XmlDtd::Refuse);
    stream.SetCancel(&cancel);
    int tokens = 0;
    while (stream.Next()) {
        if (++tokens == 10) cancel = true;
    }
    EXPECT_EQ(stream.Error(), kXmlCancelled);
    EXPECT_LT(tokens, 10000);
}

TEST(TextLines, LinesCellsAndMarks) {
    TextLines lines;
    lines.Add(std::string_view("  Eine \n Zeile\xC2\xAD"));
    lines.Add(std::string_view("n "));
    lines.EndLine();
    lines.EndLine();
    lines.BeginRow();
    for (const char* cell : {"A", "", "B.", "C"}) {
        lines.BeginCell();
        lines.Add(std::string_view(cell));
        lines.EndLine();  // a paragraph in a cell stays on the row's line
        lines.Add(std::string_view(""));
        lines.EndCell();
    }
    lines.EndRow();
    lines.Add(std::string_view("Wort"));
    const TextLines::Mark mark = lines.Here();
    lines.Add(std::string_view("12"));
    EXPECT_EQ(lines.Since(mark), "12");
    lines.Back(mark);
    lines.Lead("3");
    lines.EndLine();
    lines.Add(std::string_view("Notiz"));
    EXPECT_EQ(lines.Take(), "Eine Zeilen\nA, B. C\nWort\n3 Notiz\n");
}

TEST(EpubChapter, WhatIsRead) {
    const struct {
        const char* name;
        const char* body;
        const char* text;
    } cases[] = {
        {"blocks and headings", "<h2>Titel</h2>Frei<p>Eins <em>zwei</em></p><div>Drei</div>",
         "Titel\nFrei\nEins zwei\nDrei\n"},
        {"no scripts, styles, hidden parts or page numbers",
         "<p>A<script>x()</script><style>p{}</style><span hidden=\"\">B</span>"
         "<span epub:type=\"pagebreak\">17</span>C</p>",
         "AC\n"},
        {"markers glued to words go", "<p>Wort<sup>3</sup> und Satz.<a href=\"#n\">[4]</a></p>",
         "Wort und Satz.\n"},
        {"numbers apart from words stay", "<p>Seite <a href=\"#s\">12</a> und <sup>2</sup> Mal</p>",
         "Seite 12 und 2 Mal\n"},
        {"a note reference goes wherever it stands",
         "<p>Text <a epub:type=\"noteref\" href=\"#n\">5</a>weiter</p>", "Text weiter\n"},
        {"notes after the chapter",
         "<p>Vor</p><aside epub:type=\"footnote\"><p>Notiz <a role=\"doc-backlink\" "
         "href=\"#r\">zur\u00fcck</a></p></aside><p>Nach</p>",
         "Vor\nNach\nNotiz\n"},
        {"preformatted lines", "<pre>a  b\nc</pre>", "a b\nc\n"},
        {"a table in a cell",
         "<table><tr><td>A<table><tr><td>B</td></tr></table></td><td>C</td>"
         "</tr></table>",
         "A, B, C\n"},
        {"pictures and formulas by their text",
         "<p>Ein <img alt=\"Hund\"/> bellt<math alttext=\"x hoch 2\"><mi>x</mi></math></p>",
         "Ein Hund bellt x hoch 2\n"},
    };
    for (const auto& c : cases) {
        const std::string xhtml =
            std::string(
                "<html xmlns=\"http://www.w3.org/1999/xhtml\" "
                "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>T</title>"
                "</head><body>") +
            c.body + "</body></html>";
        std::string error;
        EXPECT_EQ(EpubChapterText(xhtml, error), c.text) << c.name;
        EXPECT_EQ(error, "") << c.name;
    }
}

TEST(EpubPackage, ReadingOrder) {
    const std::string opf = R"(<package xmlns="http://www.idpf.org/2007/opf" version="3.0">
<manifest>
  <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
  <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="scripted nav"/>
  <item id="c" href="Text/c.xhtml" media-type="application/xhtml+xml"/>
  <item id="a" href="Text/a%20b.xhtml" media-type="application/xhtml+xml"/>
  <item id="n" href="Text/noten.xhtml" media-type="application/xhtml+xml"/>
  <item id="i" href="Text/inhalt.xhtml" media-type="application/xhtml+xml"/>
  <item id="b" href="Text/bilder.xhtml" media-type="application/xhtml+xml"/>
  <item id="p" href="bild.png" media-type="image/png"/>
  <item id="x" href="../../aussen.xhtml" media-type="application/xhtml+xml"/>
</manifest>
<spine toc="ncx">
  <itemref idref="nav"/><itemref idref="i"/><itemref idref="b"/><itemref idref="n" linear="no"/>
  <itemref idref="a"/><itemref idref="p"/><itemref idref="fehlt"/><itemref idref="c"/>
  <itemref idref="a"/><itemref idref="x"/>
</spine>
<guide><reference type="toc" href="Text/inhalt.xhtml#top"/>
  <reference type="loi" href="Text/bilder.xhtml"/><reference type="text" href="Text/c.xhtml"/></guide>
</package>)";
    std::string error;
    std::string nav;
    const std::vector<std::string> order = EpubReadingOrder(opf, "OPS/content.opf", error, &nav);
    EXPECT_EQ(error, "");
    EXPECT_EQ(nav, "OPS/nav.xhtml");
    EXPECT_EQ(order, (std::vector<std::string>{"OPS/Text/a b.xhtml", "OPS/Text/c.xhtml",
                                               "OPS/Text/noten.xhtml"}));

    EpubReadingOrder("<package xmlns=\"http://www.idpf.org/2007/opf\"/>", "p.opf", error);
    EXPECT_EQ(error, "Das EPUB ist besch\u00e4digt: Es hat keine Lesereihenfolge");
}

TEST(EpubPackage, Resolve) {
    const struct {
        const char* base;
        const char* href;
        const char* path;
    } cases[] = {
        {"OEBPS/content.opf", "text/k1.xhtml", "OEBPS/text/k1.xhtml"},
        {"OEBPS/content.opf", "./text/../k%C3%A4se.xhtml#m", "OEBPS/k\u00e4se.xhtml"},
        {"content.opf", "k.xhtml?x=1", "k.xhtml"},
        {"OEBPS/text/k.xhtml", "/OEBPS/bild.png", "OEBPS/bild.png"},
        {"OEBPS/content.opf", "../../etc/passwd", ""},
        {"OEBPS/content.opf", "https://example.org/k.xhtml", ""},
        {"OEBPS/content.opf", "100%.xhtml", "OEBPS/100%.xhtml"},
    };
    for (const auto& c : cases) EXPECT_EQ(EpubResolve(c.base, c.href), c.path) << c.href;

    std::string error;
    EXPECT_EQ(EpubPackagePath(R"(<container xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="a.pdf" media-type="application/pdf"/>
<rootfile full-path="OPS/b.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>)",
                              error),
              "OPS/b.opf");
    EXPECT_EQ(EpubPackagePath("<container/>", error), "");
    EXPECT_EQ(error,
              "Das EPUB ist unvollst\u00e4ndig: Es nennt kein Paket (META-INF/container.xml)");
}

constexpr const char* kOdtHead =
    "<office:document-content "
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"><office:body><office:text>";
constexpr const char* kOdtFoot = "</office:text></office:body></office:document-content>";

TEST(OdtContent, WhatIsRead) {
    const struct {
        const char* name;
        const char* body;
        const char* text;
    } cases[] = {
        {"footnotes wait for the next chapter, not for a section",
         "<text:h text:outline-level=\"1\">A</text:h><text:p>x<text:note><text:note-citation>1"
         "</text:note-citation><text:note-body><text:p>N1</text:p></text:note-body></text:note>"
         "</text:p><text:h text:outline-level=\"2\">B</text:h><text:p>y</text:p>"
         "<text:h text:outline-level=\"1\">C</text:h>",
         "A\nx\nB\ny\n1 N1\nC\n"},
        {"covered cells and tracked deletions are not read",
         "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
         "<table:covered-table-cell><text:p>a</text:p></table:covered-table-cell>"
         "<table:table-cell/><table:table-cell><text:p>b</text:p><text:p>c</text:p>"
         "</table:table-cell></table:table-row></table:table>"
         "<text:tracked-changes><text:p>alt</text:p></text:tracked-changes>",
         "a, b c\n"},
        {"lists in lists",
         "<text:list><text:list-item><text:p>1</text:p><text:list>"
         "<text:list-item><text:p>1.1</text:p></text:list-item></text:list>"
         "</text:list-item></text:list>",
         "1\n1.1\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(OdtContentText(std::string(kOdtHead) + c.body + kOdtFoot, error), c.text)
            << c.name;
        EXPECT_EQ(error, "") << c.name;
    }
}

constexpr const char* kWordHead =
    "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
    "<w:body>";
constexpr const char* kWordFoot = "</w:body></w:document>";

TEST(DocxBody, WhatIsRead) {
    const struct {
        const char* name;
        const char* body;
        const char* text;
    } cases[] = {
        {"a generated table of contents is left out",
         "<w:sdt><w:sdtPr><w:docPartObj><w:docPartGallery w:val=\"Table of Contents\"/>"
         "</w:docPartObj></w:sdtPr><w:sdtContent><w:p><w:r><w:t>Inhalt 3</w:t></w:r></w:p>"
         "</w:sdtContent></w:sdt><w:sdt><w:sdtContent><w:p><w:r><w:t>Feld</w:t></w:r></w:p>"
         "</w:sdtContent></w:sdt>",
         "Feld\n"},
        {"breaks and hyphens",
         "<w:p><w:r><w:t>Nord</w:t><w:noBreakHyphen/><w:t>S\u00fcd</w:t><w:softHyphen/>"
         "<w:t>en</w:t><w:br w:type=\"page\"/><w:t>neu</w:t><w:cr/><w:t>Zeile</w:t></w:r></w:p>",
         "Nord-S\u00fcden neu\nZeile\n"},
        {"hidden text is not read",
         "<w:p><w:r><w:t>Sicht</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>Versteckt</w:t>"
         "</w:r><w:r><w:rPr><w:vanish w:val=\"0\"/></w:rPr><w:t>bar</w:t></w:r></w:p>",
         "Sichtbar\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(DocxBodyText(std::string(kWordHead) + c.body + kWordFoot, error).text, c.text)
            << c.name;
        EXPECT_EQ(error, "") << c.name;
    }
    std::string error;
    const DocxBody strict = DocxBodyText(
        "<w:document xmlns:w=\"http://purl.oclc.org/ooxml/wordprocessingml/main\"><w:body><w:p>"
        "<w:r><w:t>Streng</w:t><w:footnoteReference w:id=\"7\"/><w:endnoteReference w:id=\"2\"/>"
        "<w:footnoteReference w:id=\"4\"/></w:r></w:p></w:body></w:document>",
        error);
    EXPECT_EQ(strict.text, "Streng\n");
    EXPECT_EQ(strict.footnotes, (std::vector<std::string>{"7", "4"}));
    EXPECT_EQ(strict.endnotes, (std::vector<std::string>{"2"}));
}

}  // namespace
}  // namespace vk::documents
