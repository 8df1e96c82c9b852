// The readers of PDF and HTML and the dispatch by content, on the fixtures
// that make-fixtures.py writes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "documents/Document.h"
#include "documents/HtmlDocument.h"
#include "documents/Paragraphs.h"
#include "documents/PdfDocument.h"

namespace vk::documents {
namespace {

// Checks the document readers from the outside in: first which kind a file or a run of bytes is
// taken for, then what the PDF and HTML readers make of it, and last the helpers that join lines
// and tidy the finished text. Read follows the usual path from detection to ReadDocument, while
// other tests call a reader directly to pass a cancel flag, a progress callback or markup held in
// memory. A result is either ok with its text, or not ok with a German reason or the cancelled
// mark.
std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(VOKARION_DOCUMENT_FIXTURES) / name;
}

// Runs without a cancel flag and with an empty progress callback, so a reader has to cope with
// both being absent.
DocumentText Read(const char* name) {
    const std::filesystem::path path = Fixture(name);
    return ReadDocument(DetectDocumentFile(path), path, nullptr, {});
}

// A damaged PDF still counts as a PDF, so that reading it can say what is wrong. A file that does
// not exist counts as text.
TEST(DetectDocument, ByContentWhateverTheName) {
    const struct {
        const char* name;
        DocumentKind kind;
    } cases[] = {
        {"bericht.pdf", DocumentKind::Pdf},     {"bericht-als-text.txt", DocumentKind::Pdf},
        {"beschaedigt.pdf", DocumentKind::Pdf}, {"seite.html", DocumentKind::Html},
        {"markup.txt", DocumentKind::Text},     {"kein-html.html", DocumentKind::Text},
        {"nicht-da.pdf", DocumentKind::Text},
    };
    for (const auto& c : cases) EXPECT_EQ(DetectDocumentFile(Fixture(c.name)), c.kind) << c.name;
}

// HTML needs both signs: the ending, in any case, and a tag first after an optional byte order
// mark and white space. "< p>" is no tag because of its space. A PDF needs only its signature near
// the start: behind 5 bytes of junk it is found, behind 1100 spaces it is not.
TEST(DetectDocument, HtmlNeedsItsNameAndATagAtTheStart) {
    const struct {
        const char* name;
        std::string bytes;
        DocumentKind kind;
    } cases[] = {
        {"a.htm", "\xEF\xBB\xBF  \n<!doctype html><p>x", DocumentKind::Html},
        {"a.XHTML", "<?xml version=\"1.0\"?><html/>", DocumentKind::Html},
        {"a.html", "<!-- Kommentar --><p>x</p>", DocumentKind::Html},
        {"a.html", "Text < 3 und <b>fett</b>", DocumentKind::Text},
        {"a.html", "< p>", DocumentKind::Text},
        {"a.md", "<p>Absatz</p>", DocumentKind::Text},
        {"a.txt", "junk\n%PDF-1.7\n", DocumentKind::Pdf},
        {"a.txt", std::string(1100, ' ') + "%PDF-1.7", DocumentKind::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectDocument(c.name, c.bytes), c.kind) << c.name << ": " << c.bytes;
    }
}

TEST(ReadPdf, PagesInOrderWithoutRunningHeadsAndHyphensJoined) {
    const DocumentText read = Read("bericht.pdf");
    ASSERT_TRUE(read.ok) << read.error;
    // The head "Jahresbericht des Vereins" and the page numbers stand on every
    // page; the footnote marker after "Mitgliedern" is small and raised; the
    // second paragraph goes on over the page break.
    EXPECT_EQ(read.text,
              "Einleitung\n"
              "Dieser Bericht erkl\u00e4rt die Silbentrennung am Zeilenende und nennt das Land "
              "Baden-W\u00fcrttemberg als Sitz des Vereins.\n"
              "Wir danken allen Mitgliedern f\u00fcr ihre Hilfe.\n"
              "Der zweite Absatz beginnt hier und geht auf der n\u00e4chsten Seite weiter, ohne "
              "dass der Satz abbricht.\n"
              "Ein dritter Absatz steht allein auf dieser Seite.\n"
              "Der letzte Absatz schlie\u00dft den Bericht.");
}

TEST(ReadPdf, WhatCannotBeReadSaysWhy) {
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"verschluesselt.pdf", "Die PDF-Datei ist verschl\u00fcsselt"},
        {"beschaedigt.pdf", "Die PDF-Datei ist besch\u00e4digt oder keine PDF-Datei"},
        {"ohne-text.pdf", "Das Dokument enth\u00e4lt keinen Text"},
    };
    // The reasons carry no file name here; the program adds it when it shows the warning. A
    // failure must not look like a cancel, so both flags are checked.
    for (const auto& c : cases) {
        const DocumentText read = Read(c.name);
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_FALSE(read.cancelled) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_EQ(read.text, "") << c.name;
    }
}

TEST(ReadPdf, TellsItsProgressAndStopsWhenCancelled) {
    std::vector<int> percents;
    const DocumentText read =
        ReadPdf(Fixture("bericht.pdf"), nullptr, [&](int percent) { percents.push_back(percent); });
    EXPECT_TRUE(read.ok);
    // One call for each of the three pages, in whole percent cut off rather than rounded: 2 of 3
    // gives 66, not 67.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));

    // Set before the read begins, so the outcome does not depend on how fast the reader is.
    std::atomic<bool> cancel{true};
    const DocumentText cancelled = ReadPdf(Fixture("bericht.pdf"), &cancel, {});
    EXPECT_FALSE(cancelled.ok);
    EXPECT_TRUE(cancelled.cancelled);
}

TEST(ReadHtml, TheBodysTextWithoutCodeMenusOrAddresses) {
    const DocumentText read = Read("seite.html");
    ASSERT_TRUE(read.ok) << read.error;
    // A line break in the source is only a space, while list items and table rows end a line.
    // Cells of a row are joined with a comma, and a picture is read by its alternative text.
    EXPECT_EQ(read.text,
              "\u00dcberschrift\n"
              "Ein Verweis im Satz, \u00fcber zwei Zeilen der Quelle.\n"
              "Ein Bild: Ein roter Apfel am Ende.\n"
              "Erster Punkt\n"
              "Zweiter Punkt\n"
              "Name, Ort\n"
              "Anna, Berlin\n"
              "Ende der Seite & Schluss.");
}

TEST(ReadHtml, Snippets) {
    const struct {
        const char* name;
        std::string html;
        std::string text;
    } cases[] = {
        {"line breaks and preformatted text", "<p>eins<br>zwei</p><pre>a  b\nc</pre>",
         "eins\nzwei\na b\nc"},
        {"headings end their line", "<h2>Titel</h2>Text <b>fett</b> weiter",
         "Titel\nText fett weiter"},
        {"hidden content",
         "<p hidden>weg</p><p aria-hidden=\"true\">weg</p>"
         "<p style=\"display: none\">weg</p><p>da</p>",
         "da"},
        {"an article's own header is read",
         "<body><article><header><h1>Artikel</h1></header><p>Text</p></article></body>",
         "Artikel\nText"},
        {"the page's header with its menu is not",
         "<body><header><a href=\"/\">Logo</a><nav><a href=\"/a\">A</a></nav></header>"
         "<p>Text</p><footer><a href=\"/i\">Impressum</a></footer></body>",
         "Text"},
        {"a page's header with its own words is",
         "<body><header>Willkommen bei uns</header><p>Text</p></body>", "Willkommen bei uns\nText"},
        {"entities of HTML, a soft hyphen gone", "<p>K&auml;se&shy;brot &euro; &#228;</p>",
         "K\u00e4sebrot \u20ac \u00e4"},
        // HTML knows no declared entities: the declaration is text, never expanded.
        {"no entity of a document type declared",
         "<!DOCTYPE html [<!ENTITY boom \"BUMM\">]><p>&boom;</p>", "]>\n&boom;"},
        {"a definition list", "<dl><dt>Wort</dt><dd>Bedeutung</dd></dl>", "Wort\nBedeutung"},
        {"form choices are not read", "<p>W\u00e4hle <select><option>A</option></select></p>",
         "W\u00e4hle"},
        {"cells ending in a stop get no comma", "<table><tr><td>Ja.</td><td>Nein</td></tr></table>",
         "Ja. Nein"},
    };
    for (const auto& c : cases) {
        // Given the markup directly, the reader needs no file name or detection, so fragments
        // without html or body are read as well.
        const DocumentText read = ReadHtmlText(c.html, nullptr);
        EXPECT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(read.text, c.text) << c.name;
    }
}

TEST(ReadHtml, DeepNestingAndEmptyPages) {
    std::string deep;
    // None of these elements is closed, so the parser holds 100000 open at once; code that
    // recursed once per level could run out of stack here.
    for (int i = 0; i < 100000; ++i) deep += "<div>";
    deep += "tief";
    const DocumentText nested = ReadHtmlText(deep, nullptr);
    EXPECT_TRUE(!nested.ok || nested.text == "tief");  // read or cut off, never a crash
    // The title does not count as text, and a body of white space is as good as empty.
    const DocumentText empty =
        ReadHtmlText("<html><head><title>T</title></head><body> </body>", nullptr);
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, "Das Dokument enth\u00e4lt keinen Text");
}

TEST(JoinLines, HyphensAtALineEnd) {
    const struct {
        const char* before;
        const char* after;
        const char* joined;
    } cases[] = {
        {"die Silben-", "trennung", "die Silbentrennung"},
        {"Baden-", "W\u00fcrttemberg", "Baden-W\u00fcrttemberg"},
        {"E-", "Mail", "E-Mail"},
        {"gro\u00df-", "\u00e4rtig", "gro\u00df\u00e4rtig"},
        {"Ein-", "und Ausgang", "Ein- und Ausgang"},
        {"Vor-", "oder Nachname", "Vor- oder Nachname"},
        {"Seite 3-", "4", "Seite 3-4"},
        {"Kilo-", "3", "Kilo-3"},
        {"Ab\u00ad", "satz", "Absatz"},
        {"ein Satz", "geht weiter", "ein Satz geht weiter"},
        {"Bindestrich -", "allein", "Bindestrich - allein"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinLines(c.before, c.after), c.joined) << c.before << " | " << c.after;
    }
}

TEST(Paragraphs, LinesJoinWithinAParagraph) {
    Paragraphs text;
    text.AddLine("  Erste  ");
    text.AddLine("Zei-");
    text.AddLine("le.");
    text.EndParagraph();
    // A second end without a line in between adds no empty paragraph.
    text.EndParagraph();
    text.AddLine("Zweite");
    // The last paragraph was never ended, yet its line is in the text.
    EXPECT_EQ(text.Text(), "Erste Zeile.\nZweite");
}

TEST(DocumentFinished, SpacesAndEmptyLines) {
    const DocumentText done = DocumentFinished("  a \t b\u00a0c \n\n\n  d\u00ade  \n");
    EXPECT_TRUE(done.ok);
    EXPECT_EQ(done.text, "a b c\nde");
    // Text that is nothing but white space turns into a failure, with the same reason the readers
    // give.
    const DocumentText empty = DocumentFinished(" \n\t\n");
    EXPECT_FALSE(empty.ok);
    EXPECT_EQ(empty.error, "Das Dokument enth\u00e4lt keinen Text");
}

}  // namespace
}  // namespace vk::documents
