#!/usr/bin/env python3
"""Writes the documents' test fixtures into fixtures/ (or the folder given).

Every fixture is made here from the text below: the PDFs are assembled by hand
(Helvetica in WinAnsiEncoding, one content stream a page), the encrypted one
is the first run through qpdf (package qpdf), the HTML is written as it stands.
Run it again after changing it and commit what it writes; the benchmark calls
pdf_bytes() for its own large PDF.
"""
import os
import shutil
import subprocess
import sys


def pdf_escape(text):
    raw = text.encode("cp1252")
    return raw.replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")


def pdf_bytes(pages, width=595, height=842):
    """A PDF of `pages`, each a list of (x, y, size, text, rise) in points."""
    objects = []

    def add(body):
        objects.append(body)
        return len(objects)

    font = add(b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
               b" /Encoding /WinAnsiEncoding >>")
    pages_id = len(objects) + 1 + 2 * len(pages)
    kids = []
    for runs in pages:
        stream = b""
        for x, y, size, text, rise in runs:
            # A list of (size, text, rise) runs on after each other in one line.
            pieces = text if isinstance(text, list) else [(size, text, rise)]
            stream += b"BT %.1f %.1f Td" % (x, y)
            for size, piece, rise in pieces:
                stream += b" /F1 %d Tf %d Ts (" % (size, rise) + pdf_escape(piece) + b") Tj"
            stream += b" ET\n"
        content = add(b"<< /Length %d >>\nstream\n" % len(stream) + stream + b"endstream")
        kids.append(add(b"<< /Type /Page /Parent %d 0 R /MediaBox [0 0 %d %d]"
                        b" /Resources << /Font << /F1 %d 0 R >> >> /Contents %d 0 R >>"
                        % (pages_id, width, height, font, content)))
    add(b"<< /Type /Pages /Kids [" + b" ".join(b"%d 0 R" % k for k in kids)
        + b"] /Count %d >>" % len(kids))
    catalog = add(b"<< /Type /Catalog /Pages %d 0 R >>" % pages_id)
    out = b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"
    offsets = []
    for number, body in enumerate(objects, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % number + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
    out += b"".join(b"%010d 00000 n \n" % o for o in offsets)
    out += b"trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (
        len(objects) + 1, catalog, xref)
    return out


def text_page(head, number, lines, top=760, step=14, size=11):
    """A page with a running head, `lines` of body text (None: a blank line,
    a (text, size) pair: a line of another size) and its number at the foot."""
    runs = [(72, 800, 9, head, 0)]
    y = top
    for line in lines:
        if line is None:
            y -= step
            continue
        if isinstance(line, tuple):
            runs.append((72, y, line[1], line[0], 0))
        elif isinstance(line, list):
            runs.append((72, y, size, line, 0))
        else:
            runs.append((72, y, size, line, 0))
        y -= step
    runs.append((290, 40, 9, str(number), 0))
    return runs


HEAD = "Jahresbericht des Vereins"

# Page one: a heading, a paragraph with a word hyphenated at a line end and
# a real hyphen at another, a line with a raised, small footnote marker after
# "Mitgliedern", and a paragraph going on to page two.
PAGE1 = [
    ("Einleitung", 16),
    None,
    "Dieser Bericht erkl\u00e4rt die Silben-",
    "trennung am Zeilenende und nennt das Land Baden-",
    "W\u00fcrttemberg als Sitz des Vereins.",
    None,
    [(11, "Wir danken allen Mitgliedern", 0), (7, "1", 4), (11, " f\u00fcr ihre Hilfe.", 0)],
    None,
    "Der zweite Absatz beginnt hier und geht",
    "auf der n\u00e4chsten Seite weiter, ohne dass",
]


def page1_runs():
    return text_page(HEAD, 1, PAGE1)


PAGE2 = [
    "der Satz abbricht.",
    None,
    "Ein dritter Absatz steht allein auf dieser Seite.",
]

PAGE3 = [
    "Der letzte Absatz schlie\u00dft den Bericht.",
]


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


HTML = """<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<title>Titel der Seite</title>
<style>body { color: red; }</style>
<script>var geheim = "nicht vorlesen";</script>
</head>
<body>
<header><nav><a href="/">Start</a> | <a href="/kontakt">Kontakt</a></nav></header>
<h1>\u00dcberschrift</h1>
<p>Ein <a href="https://example.org/ziel">Verweis</a> im Satz,
\u00fcber zwei Zeilen der Quelle.</p>
<p>Ein Bild: <img src="bild.png" alt="Ein roter Apfel"> am Ende.</p>
<ul><li>Erster Punkt</li><li>Zweiter Punkt</li></ul>
<table>
<tr><th>Name</th><th>Ort</th></tr>
<tr><td>Anna</td><td>Berlin</td></tr>
</table>
<script>document.write("auch nicht");</script>
<p>Ende&nbsp;der Seite &amp; Schluss.</p>
<footer><nav><a href="/impressum">Impressum</a></nav></footer>
</body>
</html>
"""


def bench_pdf(path, pages=500):
    """The benchmark's book: `pages` pages of 45 lines, with running heads, page
    numbers and a word hyphenated at the end of each paragraph's third line."""
    words = ("Der Verein hat im vergangenen Jahr viele Veranstaltungen f\u00fcr "
             "seine Mitglieder und G\u00e4ste ausgerichtet und dabei neue Freunde "
             "gewonnen").split()
    book = []
    for number in range(1, pages + 1):
        lines = []
        for i in range(45):
            if i % 9 == 8:
                lines.append(None)
                continue
            start = (number * 7 + i * 3) % len(words)
            line = " ".join((words * 2)[start:start + 11])
            lines.append(line + (" Silben-" if i % 9 == 2 else ""))
            if i % 9 == 2:
                lines.append("trennung " + line)
        book.append(text_page("Kapitel %d" % ((number + 19) // 20), number,
                              lines[:45], top=770, step=15))
    write(os.path.dirname(path) or ".", os.path.basename(path), pdf_bytes(book))


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "fixtures")
    os.makedirs(folder, exist_ok=True)
    document = pdf_bytes([page1_runs(), text_page(HEAD, 2, PAGE2), text_page(HEAD, 3, PAGE3)])
    write(folder, "bericht.pdf", document)
    # A PDF under a text file's name is read as a PDF.
    write(folder, "bericht-als-text.txt", document)
    # Encrypted with a user password: nothing can be read without it.
    qpdf = shutil.which("qpdf")
    if not qpdf:
        sys.exit("qpdf is needed for the encrypted PDF (apt-get install qpdf)")
    subprocess.run([qpdf, "--encrypt", "geheim", "geheim", "256", "--",
                    os.path.join(folder, "bericht.pdf"),
                    os.path.join(folder, "verschluesselt.pdf")], check=True)
    # Damaged: the header, then the first object cut off in the middle.
    write(folder, "beschaedigt.pdf", document[:60] + b"\x00garbage\xff" * 8)
    # A PDF with pages but no text on them.
    write(folder, "ohne-text.pdf", pdf_bytes([[], []]))
    write(folder, "seite.html", HTML.encode("utf-8"))
    # Markup in a text file stays text.
    write(folder, "markup.txt", HTML.encode("utf-8"))
    # A page with an .html name that holds no markup is a text file too.
    write(folder, "kein-html.html", b"Nur ein Satz ohne Markup.\n")


if __name__ == "__main__":
    main()
