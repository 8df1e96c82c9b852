#!/usr/bin/env python3
"""Writes the zip documents' test fixtures (EPUB, ODT, DOCX) into fixtures/,
and the corpus of their fuzz targets into tests/fuzz/corpus/.

Every archive is made here with python3's zipfile from the XML written below;
nothing comes from another program. Run it again after changing it and commit
what it writes; the benchmark calls bench_book() for its own large book.
"""
import io
import os
import struct
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

CONTAINER = """<?xml version="1.0" encoding="UTF-8"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
  <rootfiles>
    <rootfile full-path="{opf}" media-type="application/oebps-package+xml"/>
  </rootfiles>
</container>
"""


def archive(entries, mimetype=None):
    """A zip of (name, bytes or str) entries; `mimetype` stored first, as OCF wants it."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        if mimetype is not None:
            z.writestr(zipfile.ZipInfo("mimetype", (2026, 1, 1, 0, 0, 0)), mimetype,
                       compress_type=zipfile.ZIP_STORED)
        for name, data in entries:
            info = zipfile.ZipInfo(name, (2026, 1, 1, 0, 0, 0))
            z.writestr(info, data, compress_type=zipfile.ZIP_DEFLATED)
    return out.getvalue()


def xhtml(title, body, doctype="<!DOCTYPE html>"):
    return f"""<?xml version="1.0" encoding="UTF-8"?>
{doctype}
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops" lang="de">
<head><title>{title}</title><style>p {{ color: red; }}</style></head>
<body>
{body}
</body>
</html>
"""


# EPUB 3: a navigation document in the spine, a contents page it names, the chapters listed in the
# manifest in the other order than the spine's, a footnote in the middle of
# chapter one, a table, a picture with its alternative text.
EPUB3_NAV = xhtml("Inhalt", """<nav epub:type="toc" id="toc"><h1>Inhalt</h1>
<ol><li><a href="kapitel1.xhtml">Erstes Kapitel</a></li>
<li><a href="kapitel2.xhtml">Zweites Kapitel</a></li></ol></nav>
<nav epub:type="landmarks"><ol><li><a epub:type="toc" href="text/inhalt.xhtml">Inhalt</a></li>
<li><a epub:type="bodymatter" href="text/kapitel%201.xhtml">Beginn</a></li></ol></nav>""")

# A contents page of its own in the spine, named as such in the landmarks.
EPUB3_CONTENTS = xhtml("Inhalt", """<h1>Inhaltsverzeichnis</h1>
<p><a href="kapitel%201.xhtml">Erstes Kapitel</a></p>""")

EPUB3_CHAPTER1 = xhtml("Erstes Kapitel", """<section epub:type="chapter">
<h1>Erstes Kapitel</h1>
<p>Die Stra\u00dfe war nass<a epub:type="noteref" href="#fn1">1</a> und leer.</p>
<aside epub:type="footnote" id="fn1"><p>1 Es hatte die ganze Nacht geregnet.</p></aside>
<p>Sie las den <a href="https://example.org/brief">Brief</a> zweimal.<script>document.write("Skript");</script></p>
<table>
<tr><th>Stadt</th><th>Einwohner</th></tr>
<tr><td>Bremen</td><td>570.000</td></tr>
</table>
<p><img src="bild.png" alt="Ein Leuchtturm am Meer"/></p>
</section>""")

EPUB3_CHAPTER2 = xhtml("Zweites Kapitel", """<h1>Zweites Kapitel</h1>
<ul><li>Brot</li><li>K\u00e4se</li></ul>
<p>Das Ende kam schnell<sup>2</sup>, sagte sie.</p>
<p>Zeile eins<br/>Zeile zwei</p>""")

EPUB3_OPF = """<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">urn:uuid:00000000-0000-0000-0000-000000000001</dc:identifier>
    <dc:title>Probebuch</dc:title><dc:language>de</dc:language>
  </metadata>
  <manifest>
    <item id="nav" href="nav.xhtml" media-type="application/xhtml+xml" properties="nav"/>
    <item id="inhalt" href="text/inhalt.xhtml" media-type="application/xhtml+xml"/>
    <item id="k2" href="text/kapitel2.xhtml" media-type="application/xhtml+xml"/>
    <item id="k1" href="text/kapitel%201.xhtml" media-type="application/xhtml+xml"/>
    <item id="bild" href="text/bild.png" media-type="image/png"/>
  </manifest>
  <spine>
    <itemref idref="nav"/>
    <itemref idref="inhalt"/>
    <itemref idref="k1"/>
    <itemref idref="k2"/>
  </spine>
</package>
"""


def epub3():
    return archive([
        ("META-INF/container.xml", CONTAINER.format(opf="OEBPS/content.opf")),
        ("OEBPS/content.opf", EPUB3_OPF),
        ("OEBPS/nav.xhtml", EPUB3_NAV),
        ("OEBPS/text/inhalt.xhtml", EPUB3_CONTENTS),
        ("OEBPS/text/kapitel2.xhtml", EPUB3_CHAPTER2),
        ("OEBPS/text/kapitel 1.xhtml", EPUB3_CHAPTER1),
        ("OEBPS/text/bild.png", b"\x89PNG\r\n\x1a\n"),
    ], "application/epub+zip")


# EPUB 2: an NCX, a guide whose toc page is in the spine, XHTML 1.1 with the
# named entities of HTML.
XHTML11 = ('<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" '
           '"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">')

EPUB2_TOC = xhtml("Inhalt", """<h1 id="start">Inhaltsverzeichnis</h1>
<p><a href="kapitel.html">Kapitel</a></p>""", XHTML11)

EPUB2_CHAPTER = xhtml("Kapitel", """<h2>Gr&uuml;&szlig;e aus K&ouml;ln</h2>
<p>Ein&nbsp;Satz &ndash; mit Strich&hellip;</p>
<p>Ein Hinweis<a href="#anm1">[1]</a> am Rand.</p>""", XHTML11)

EPUB2_NCX = """<?xml version="1.0" encoding="UTF-8"?>
<ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
  <head/><docTitle><text>Probebuch</text></docTitle>
  <navMap><navPoint id="p1" playOrder="1"><navLabel><text>NCX-Eintrag</text></navLabel>
  <content src="kapitel.html"/></navPoint></navMap>
</ncx>
"""

EPUB2_OPF = """<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="2.0" unique-identifier="id">
  <metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
    <dc:identifier id="id">probe-2</dc:identifier><dc:title>Probebuch</dc:title>
  </metadata>
  <manifest>
    <item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
    <item id="inhalt" href="inhalt.html" media-type="application/xhtml+xml"/>
    <item id="kapitel" href="kapitel.html" media-type="application/xhtml+xml"/>
  </manifest>
  <spine toc="ncx">
    <itemref idref="inhalt"/>
    <itemref idref="kapitel"/>
  </spine>
  <guide><reference type="toc" title="Inhalt" href="inhalt.html#start"/></guide>
</package>
"""


def epub2():
    return archive([
        ("META-INF/container.xml", CONTAINER.format(opf="content.opf")),
        ("content.opf", EPUB2_OPF),
        ("toc.ncx", EPUB2_NCX),
        ("inhalt.html", EPUB2_TOC),
        ("kapitel.html", EPUB2_CHAPTER),
    ], "application/epub+zip")


ENCRYPTION = """<?xml version="1.0" encoding="UTF-8"?>
<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container"
            xmlns:enc="http://www.w3.org/2001/04/xmlenc#">
  <enc:EncryptedData><enc:EncryptionMethod Algorithm="http://www.w3.org/2001/04/xmlenc#aes128-cbc"/>
    <enc:CipherData><enc:CipherReference URI="kapitel.html"/></enc:CipherData></enc:EncryptedData>
</encryption>
"""


def epub2_protected():
    """The EPUB 2 with its chapter listed as encrypted (a copy protection's
    encryption.xml), its bytes left as they are."""
    return archive([
        ("META-INF/container.xml", CONTAINER.format(opf="content.opf")),
        ("META-INF/encryption.xml", ENCRYPTION),
        ("content.opf", EPUB2_OPF),
        ("kapitel.html", EPUB2_CHAPTER),
    ], "application/epub+zip")


def epub_sloppy():
    """An EPUB 3 whose chapter is HTML but no well-formed XML."""
    opf = EPUB3_OPF.replace('href="text/kapitel%201.xhtml"', 'href="text/schlampig.xhtml"')
    chapter = ("<html><head><title>S</title></head><body><h1>Schlampig</h1>"
               "<p>Zeile eins<br>Zeile zwei & mehr</p></body></html>")
    return archive([
        ("META-INF/container.xml", CONTAINER.format(opf="OEBPS/content.opf")),
        ("OEBPS/content.opf", opf),
        ("OEBPS/text/schlampig.xhtml", chapter),
        ("OEBPS/text/kapitel2.xhtml", EPUB3_CHAPTER2),
    ], "application/epub+zip")


def epub_bytes(chapters):
    """An EPUB 3 of `chapters`, each a (title, [paragraphs]) pair."""
    items, refs, entries = [], [], []
    for n, (title, paragraphs) in enumerate(chapters, 1):
        body = f"<h1>{title}</h1>\n" + "\n".join(f"<p>{p}</p>" for p in paragraphs)
        entries.append((f"OEBPS/k{n}.xhtml", xhtml(title, body)))
        items.append(f'<item id="k{n}" href="k{n}.xhtml" media-type="application/xhtml+xml"/>')
        refs.append(f'<itemref idref="k{n}"/>')
    opf = f"""<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0" unique-identifier="id">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:identifier id="id">b</dc:identifier>
<dc:title>Buch</dc:title></metadata>
<manifest>{"".join(items)}</manifest><spine>{"".join(refs)}</spine></package>
"""
    return archive([("META-INF/container.xml", CONTAINER.format(opf="OEBPS/content.opf")),
                    ("OEBPS/content.opf", opf)] + entries, "application/epub+zip")


WORDS = ("der die das und ist nicht ein eine mit auf f\u00fcr von dem den sich des im "
         "Stra\u00dfe Haus Stadt Regen Abend Morgen Br\u00fccke Fenster Garten Hafen Licht "
         "ging sah fand sagte kam lief blieb wusste hatte wurde "
         "gro\u00df klein alt neu still hell dunkel sch\u00f6n m\u00fcde gr\u00fcn").split()


def bench_book(path, compressed=1_000_000):
    """The benchmark's book: chapters of seeded German-looking prose until the
    EPUB holds about `compressed` bytes of deflated text."""
    import random
    import zlib
    rnd = random.Random(20261219)
    chapters, total = [], 0
    while total < compressed:
        paragraphs = []
        for _ in range(60):
            words = [rnd.choice(WORDS) for _ in range(rnd.randint(20, 80))]
            paragraphs.append(" ".join(words).capitalize() + ".")
        n = len(chapters) + 1
        chapters.append((f"Kapitel {n}", paragraphs))
        total += len(zlib.compress(" ".join(paragraphs).encode(), 6))
    with open(path, "wb") as f:
        f.write(epub_bytes(chapters))


# ODT: headings, paragraphs with spaces, a tab and a line break, a list, a
# table, a footnote in chapter one, a frame with its title and description,
# a comment and a table of contents that are not read.
ODT_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
          'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
          'xmlns:dc="http://purl.org/dc/elements/1.1/" office:version="1.3"')

ODT_CONTENT = f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document-content {ODT_NS}>
<office:automatic-styles><text:p>Kein Stil ist Text</text:p></office:automatic-styles>
<office:body><office:text>
<text:sequence-decls><text:sequence-decl text:display-outline-level="0" text:name="Table"/></text:sequence-decls>
<text:table-of-content text:name="Inhalt"><text:index-body><text:p>Inhaltsverzeichnis 1</text:p></text:index-body></text:table-of-content>
<text:h text:outline-level="1">Erstes Kapitel</text:h>
<text:p>Ein Satz mit<text:s text:c="3"/>Abstand,<text:tab/>Tabulator<text:line-break/>und neuer Zeile.</text:p>
<text:p>Der Regen<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Seit Montag.</text:p></text:note-body></text:note> hielt an.<office:annotation><dc:creator>Lektor</dc:creator><text:p>Kommentar</text:p></office:annotation></text:p>
<text:list><text:list-item><text:p>Erster Punkt</text:p></text:list-item><text:list-item><text:p>Zweiter Punkt</text:p></text:list-item></text:list>
<table:table table:name="Tabelle1"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell><text:p>Monat</text:p></table:table-cell><table:table-cell><text:p>Regen</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell><text:p>M\u00e4rz</text:p></table:table-cell><table:table-cell><text:p>40 mm</text:p></table:table-cell></table:table-row>
</table:table>
<text:p><draw:frame draw:name="Bild1"><draw:image><office:binary-data>iVBORw0KGgo=</office:binary-data></draw:image><svg:title>Wolken</svg:title><svg:desc>Graue Wolken \u00fcber dem Hafen</svg:desc></draw:frame></text:p>
<text:h text:outline-level="1">Zweites Kapitel</text:h>
<text:p>Zum Schluss<text:note text:id="n2" text:note-class="endnote"><text:note-citation>i</text:note-citation><text:note-body><text:p>Eine Endnote.</text:p></text:note-body></text:note> die Sonne.</text:p>
</office:text></office:body></office:document-content>
"""


def odt(content=ODT_CONTENT):
    manifest = """<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.3">
 <manifest:file-entry manifest:full-path="/" manifest:media-type="application/vnd.oasis.opendocument.text"/>
 <manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/>
</manifest:manifest>
"""
    return archive([("content.xml", content), ("META-INF/manifest.xml", manifest)],
                   "application/vnd.oasis.opendocument.text")


# The "billion laughs": entities of entities, each ten of the one before.
LAUGHS = """<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE office:document-content [
<!ENTITY a "hahahahaha">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">
<!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">
<!ENTITY d "&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;">
<!ENTITY e "&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;">
<!ENTITY f "&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;">
<!ENTITY g "&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;">
<!ENTITY h "&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;">
<!ENTITY i "&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;">
]>
<office:document-content """ + ODT_NS + """>
<office:body><office:text><text:p>&i;</text:p></office:text></office:body>
</office:document-content>
"""

# DOCX: a heading, paragraphs with a tab and a line break, a table, a
# footnote, a picture's description; a field's code, deleted text and the
# same picture again for older readers are not read.
W_NS = ('xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
        'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
        'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" '
        'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"')

DOCX_DOCUMENT = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document {W_NS}><w:body>
<w:p><w:pPr><w:pStyle w:val="Heading1"/><w:tabs><w:tab w:val="left" w:pos="720"/></w:tabs></w:pPr><w:r><w:t>Bericht \u00fcber den Sommer</w:t></w:r></w:p>
<w:p><w:r><w:t xml:space="preserve">Der Juli war </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>hei\u00df</w:t></w:r><w:r><w:footnoteReference w:id="2"/></w:r><w:r><w:t xml:space="preserve"> und trocken.</w:t></w:r></w:p>
<w:p><w:r><w:t>Name</w:t><w:tab/><w:t>Wert</w:t><w:br/><w:t>Zweite Zeile</w:t></w:r></w:p>
<w:p><w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> PAGE </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>Seite</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r><w:del w:id="9" w:author="A"><w:r><w:delText>gestrichen</w:delText></w:r></w:del></w:p>
<w:tbl><w:tblPr/><w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>
<w:tr><w:tc><w:p><w:r><w:t>Monat</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>Grad</w:t></w:r></w:p></w:tc></w:tr>
<w:tr><w:tc><w:p><w:r><w:t>August</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>31</w:t></w:r></w:p></w:tc></w:tr>
</w:tbl>
<w:p><w:r><mc:AlternateContent><mc:Choice Requires="wps"><w:drawing><wp:inline><wp:docPr id="1" name="Bild 1" descr="Ein Strand im Abendlicht"/></wp:inline></w:drawing></mc:Choice><mc:Fallback><w:pict><w:t>Altes Bild</w:t></w:pict></mc:Fallback></mc:AlternateContent></w:r></w:p>
<w:p><w:pPr><w:pStyle w:val="berschrift2"/></w:pPr><w:r><w:t>Ausblick</w:t></w:r></w:p>
<w:p><w:r><w:t>Der Herbst wird k\u00fchl.</w:t></w:r></w:p>
<w:sectPr><w:pgSz w:w="11906" w:h="16838"/></w:sectPr>
</w:body></w:document>
"""

DOCX_FOOTNOTES = f"""<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:footnotes {W_NS}>
<w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>
<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>
<w:footnote w:id="2"><w:p><w:pPr><w:pStyle w:val="FootnoteText"/></w:pPr><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> Gemessen in Bremen.</w:t></w:r></w:p></w:footnote>
</w:footnotes>
"""

CONTENT_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>
"""

RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>
</Relationships>
"""


def docx(document=DOCX_DOCUMENT, footnotes=DOCX_FOOTNOTES):
    entries = [("[Content_Types].xml", CONTENT_TYPES), ("_rels/.rels", RELS),
               ("word/document.xml", document)]
    if footnotes:
        entries.append(("word/footnotes.xml", footnotes))
    return archive(entries)


# A zip bomb: a document of 16 MiB that deflates to some kilobytes, beyond
# the readers' floor of 8 MiB for a small archive.
BOMB_SIZE = 16 << 20


def bomb_document():
    return (f'<w:document {W_NS}><w:body><w:p><w:r><w:t>'.encode() + b"a" * BOMB_SIZE
            + b"</w:t></w:r></w:p></w:body></w:document>")


def lying_sizes(data, name, size):
    """The archive with `name`'s uncompressed size given as `size`, in both its
    local header and the central directory, so that only inflating tells."""
    data = bytearray(data)
    encoded = name.encode()
    at = 0
    while True:
        at = data.find(b"PK\x03\x04", at)
        if at < 0:
            break
        length, = struct.unpack_from("<H", data, at + 26)
        if data[at + 30:at + 30 + length] == encoded:
            struct.pack_into("<I", data, at + 22, size)
        at += 4
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            break
        length, = struct.unpack_from("<H", data, at + 28)
        if data[at + 46:at + 46 + length] == encoded:
            struct.pack_into("<I", data, at + 24, size)
        at += 4
    return bytes(data)


def damaged(data, name):
    """The archive with one byte of `name`'s compressed data changed: its
    checksum no longer holds, or it does not inflate at all."""
    data = bytearray(data)
    at = data.find(b"PK\x03\x04" + b"")
    while at >= 0:
        length, extra = struct.unpack_from("<HH", data, at + 26)
        if data[at + 30:at + 30 + length] == name.encode():
            size, = struct.unpack_from("<I", data, at + 18)
            data[at + 30 + length + extra + size // 2] ^= 0x55
            return bytes(data)
        at = data.find(b"PK\x03\x04", at + 4)
    raise ValueError(name)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "fixtures")
    os.makedirs(folder, exist_ok=True)
    write(folder, "buch-epub3.epub", epub3())
    write(folder, "buch-epub2.epub", epub2())
    write(folder, "kopierschutz.epub", epub2_protected())
    write(folder, "schlampig.epub", epub_sloppy())
    write(folder, "text.odt", odt())
    write(folder, "text.docx", docx())
    # A Word document named as a book: the content decides.
    write(folder, "eigentlich-word.epub", docx())
    # A plain zip named .epub, without a mimetype entry: no EPUB.
    write(folder, "kein-epub.epub", archive([("notiz.txt", "Nur eine Notiz.\n")]))
    write(folder, "lachen.odt", odt(LAUGHS))
    write(folder, "beschaedigt.odt", damaged(odt(), "content.xml"))
    bomb = docx(bomb_document(), None)
    write(folder, "bombe.docx", bomb)
    write(folder, "bombe-verdeckt.docx", lying_sizes(bomb, "word/document.xml", 1000))

    # The fuzz targets' corpus: the XML of the fixtures as it stands.
    corpus = os.path.join(HERE, "..", "fuzz", "corpus")
    for kind, files in {
        "epub": [("container.xml", CONTAINER.format(opf="OEBPS/content.opf")),
                 ("package3.opf", EPUB3_OPF), ("package2.opf", EPUB2_OPF),
                 ("nav.xhtml", EPUB3_NAV), ("kapitel1.xhtml", EPUB3_CHAPTER1),
                 ("kapitel2.xhtml", EPUB3_CHAPTER2), ("epub2.xhtml", EPUB2_CHAPTER)],
        "odt": [("content.xml", ODT_CONTENT)],
        "docx": [("document.xml", DOCX_DOCUMENT), ("footnotes.xml", DOCX_FOOTNOTES)],
        "zip": [("buch.epub", epub2()), ("text.odt", odt()),
                ("text.docx", docx(DOCX_DOCUMENT.replace("Der Herbst wird k\u00fchl.", ""),
                                   None))],
    }.items():
        os.makedirs(os.path.join(corpus, kind), exist_ok=True)
        for name, data in files:
            write(os.path.join(corpus, kind), name, data)


if __name__ == "__main__":
    main()
