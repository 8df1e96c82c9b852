// The zip documents (EPUB, ODT, DOCX): told apart by their content, read in
// reading order into lines, and refused with a German reason when they are
// damaged, protected or built to exhaust the reader. The fixtures come from
// make-zip-fixtures.py.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "documents/Document.h"
#include "documents/DocxDocument.h"
#include "documents/EpubDocument.h"
#include "documents/OdtDocument.h"
#include "documents/ZipArchive.h"
#include "documents/ZipDocument.h"

namespace vk::documents {
namespace {

std::filesystem::path Fixture(const char* name) {
    return std::filesystem::path(VOKARION_FIXTURES) / name;
}

std::string Bytes(const char* name) {
    std::ifstream in(Fixture(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ZipDocuments, KindByContentWhateverTheName) {
    const struct {
        const char* name;
        DocumentKind kind;
    } cases[] = {
        {"buch-epub3.epub", DocumentKind::Epub},
        {"buch-epub2.epub", DocumentKind::Epub},
        {"text.odt", DocumentKind::Odt},
        {"text.docx", DocumentKind::Docx},
        {"eigentlich-word.epub", DocumentKind::Docx},
        // A zip without a mimetype entry is no EPUB, whatever its name.
        {"kein-epub.epub", DocumentKind::Text},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DetectZipDocument(Fixture(c.name)), c.kind) << c.name;
        EXPECT_EQ(DetectDocumentFile(Fixture(c.name)), c.kind) << c.name;
    }
}

TEST(ZipDocuments, ReadInReadingOrder) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        // Spine order, not the manifest's; no navigation document; the
        // footnote after its chapter, its marker gone from the word; table
        // rows as lines; the picture's alternative text; no script, style or
        // link address.
        {"buch-epub3.epub",
         "Erstes Kapitel\n"
         "Die Stra\u00dfe war nass und leer.\n"
         "Sie las den Brief zweimal.\n"
         "Stadt, Einwohner\n"
         "Bremen, 570.000\n"
         "Ein Leuchtturm am Meer\n"
         "1 Es hatte die ganze Nacht geregnet.\n"
         "Zweites Kapitel\n"
         "Brot\n"
         "K\u00e4se\n"
         "Das Ende kam schnell, sagte sie.\n"
         "Zeile eins\n"
         "Zeile zwei"},
        // Neither the NCX nor the guide's table of contents; HTML's named
        // entities under the XHTML 1.1 DOCTYPE (a no-break space heard as a
        // space).
        {"buch-epub2.epub",
         "Gr\u00fc\u00dfe aus K\u00f6ln\n"
         "Ein Satz \u2013 mit Strich\u2026\n"
         "Ein Hinweis am Rand."},
        // A chapter of HTML that is no well-formed XML, through the HTML
        // parser.
        {"schlampig.epub",
         "Schlampig\n"
         "Zeile eins\n"
         "Zeile zwei & mehr\n"
         "Zweites Kapitel\n"
         "Brot\n"
         "K\u00e4se\n"
         "Das Ende kam schnell, sagte sie.\n"
         "Zeile eins\n"
         "Zeile zwei"},
        // No index, comment or styles; footnotes before the next chapter,
        // endnotes at the end, each led by its citation.
        {"text.odt",
         "Erstes Kapitel\n"
         "Ein Satz mit Abstand, Tabulator\n"
         "und neuer Zeile.\n"
         "Der Regen hielt an.\n"
         "Erster Punkt\n"
         "Zweiter Punkt\n"
         "Monat, Regen\n"
         "M\u00e4rz, 40 mm\n"
         "Wolken, Graue Wolken \u00fcber dem Hafen\n"
         "1 Seit Montag.\n"
         "Zweites Kapitel\n"
         "Zum Schluss die Sonne.\n"
         "i Eine Endnote."},
        // No field code, deleted text or fallback picture; the footnote at
        // the end, numbered as Word shows it.
        {"text.docx",
         "Bericht \u00fcber den Sommer\n"
         "Der Juli war hei\u00df und trocken.\n"
         "Name Wert\n"
         "Zweite Zeile\n"
         "Seite\n"
         "Monat, Grad\n"
         "August, 31\n"
         "Ein Strand im Abendlicht\n"
         "Ausblick\n"
         "Der Herbst wird k\u00fchl.\n"
         "1 Gemessen in Bremen."},
    };
    for (const auto& c : cases) {
        int percent = -1;
        const DocumentText read = ReadDocument(DetectDocumentFile(Fixture(c.name)), Fixture(c.name),
                                               nullptr, [&](int p) { percent = p; });
        EXPECT_TRUE(read.ok) << c.name << ": " << read.error;
        EXPECT_EQ(read.text, c.text) << c.name;
        EXPECT_EQ(percent, 100) << c.name;
    }
}

TEST(ZipDocuments, RefusedWithTheReason) {
    const std::string bomb = kZipEntryTooLarge;
    const struct {
        const char* name;
        DocumentKind kind;
        std::string error;
    } cases[] = {
        // 16 MiB of text in 17 KB: refused by its declared size, and by
        // counting what inflates when the archive lies about it.
        {"bombe.docx", DocumentKind::Docx, bomb},
        {"bombe-verdeckt.docx", DocumentKind::Docx, bomb},
        {"beschaedigt.odt", DocumentKind::Odt, "Das Dokument ist besch\u00e4digt"},
        {"lachen.odt", DocumentKind::Odt,
         "Das Dokument enth\u00e4lt eine DTD mit Deklarationen, die Vokarion nicht liest"},
        {"kopierschutz.epub", DocumentKind::Epub,
         "Das EPUB ist durch einen Kopierschutz (DRM) verschl\u00fcsselt"},
        {"kein-epub.epub", DocumentKind::Epub,
         "Das EPUB ist unvollst\u00e4ndig: Es nennt kein Paket (META-INF/container.xml)"},
        {"kein-epub.epub", DocumentKind::Odt,
         "Das Dokument ist unvollst\u00e4ndig: content.xml fehlt"},
        {"kein-epub.epub", DocumentKind::Docx,
         "Das Dokument ist unvollst\u00e4ndig: word/document.xml fehlt"},
        {"../make-zip-fixtures.py", DocumentKind::Epub,
         "Die Datei ist kein g\u00fcltiges ZIP-Archiv"},
    };
    for (const auto& c : cases) {
        const DocumentText read = ReadDocument(c.kind, Fixture(c.name), nullptr, {});
        EXPECT_FALSE(read.ok) << c.name;
        EXPECT_FALSE(read.cancelled) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
        EXPECT_TRUE(read.text.empty()) << c.name;
    }
}

TEST(ZipDocuments, CancelEndsTheRead) {
    std::atomic<bool> cancel{true};
    for (const char* name : {"buch-epub3.epub", "text.odt", "text.docx"}) {
        const DocumentText read =
            ReadDocument(DetectDocumentFile(Fixture(name)), Fixture(name), &cancel, {});
        EXPECT_FALSE(read.ok) << name;
        EXPECT_TRUE(read.cancelled) << name;
    }
}

TEST(ZipArchive, BoundedEntriesAndBytes) {
    std::string error;
    // Too many entries: refused before any is read.
    EXPECT_EQ(ZipArchive::OpenBytes(Bytes("buch-epub3.epub"), error, ZipLimits{.entries = 3}),
              nullptr);
    EXPECT_EQ(error, kZipTooManyEntries);

    // The budget covers all entries read: the first fits, the next does not.
    const std::string book = Bytes("buch-epub3.epub");
    auto archive =
        ZipArchive::OpenBytes(book, error, ZipLimits{.ratio = 1, .floor = 0, .absolute = 1200});
    ASSERT_NE(archive, nullptr) << error;
    EXPECT_EQ(archive->Budget(), 1200u);
    std::string bytes;
    EXPECT_EQ(archive->Read("OEBPS/content.opf", bytes, error), ZipRead::Ok);
    EXPECT_EQ(archive->Budget(), 1200u - bytes.size());
    EXPECT_EQ(archive->Read("OEBPS/text/kapitel 1.xhtml", bytes, error), ZipRead::Failed);
    EXPECT_EQ(error, kZipEntryTooLarge);
    EXPECT_TRUE(bytes.empty());
    // A bound of the caller's own for one entry.
    EXPECT_EQ(archive->Read("mimetype", bytes, error, 5), ZipRead::Failed);
    EXPECT_EQ(archive->Read("mimetype", bytes, error, 100), ZipRead::Ok);
    EXPECT_EQ(bytes, "application/epub+zip");

    // Names are looked up exactly, then in any case.
    EXPECT_EQ(archive->Read("oebps/TEXT/kapitel2.xhtml", bytes, error, 0), ZipRead::Failed);
    EXPECT_EQ(archive->Read("OEBPS/fehlt.xhtml", bytes, error), ZipRead::Missing);
    EXPECT_EQ(archive->Read("", bytes, error), ZipRead::Missing);

    // The ratio gives small archives a floor, large ones at most the cap.
    auto floored = ZipArchive::OpenBytes(book, error);
    ASSERT_NE(floored, nullptr);
    EXPECT_EQ(floored->Budget(), ZipLimits{}.floor);
}

TEST(ZipArchive, NoArchiveAtAll) {
    const std::string book = Bytes("buch-epub3.epub");
    const std::string cases[] = {"", "PK\x03\x04", "Nur Text, kein Archiv.",
                                 book.substr(0, book.size() / 2)};
    for (const std::string& bytes : cases) {
        std::string error;
        EXPECT_EQ(ZipArchive::OpenBytes(bytes, error), nullptr) << bytes.size();
        EXPECT_EQ(error, kNoZipArchive);
    }
}

}  // namespace
}  // namespace vk::documents
