#!/usr/bin/python3
"""Writes BestFitTable.inc: the Windows-1252 stand-in of every code point that
the code page cannot hold but something readable can stand for, from Python's
own Unicode database. Run it again after a Unicode update:
    python3 make-bestfit-table.py > BestFitTable.inc

A letter with a mark the code page lacks keeps what of it the code page has
(the letter with fewer marks, else the bare letter); compatibility forms
(full-width letters, ligatures, super- and subscripts) become their plain
letters; a few letters without a decomposition and common symbols get a hand-
picked stand-in; invisible format characters and lone combining marks become
nothing. Everything else stays out of the table and becomes "?".
"""
import sys
import unicodedata


def cp1252(ch):
    try:
        ch.encode("cp1252")
        return True
    except UnicodeEncodeError:
        return False


# Letters that Unicode does not decompose, and symbols with a readable form.
HAND_PICKED = {
    "Ł": "L", "ł": "l", "Đ": "D", "đ": "d", "Ħ": "H", "ħ": "h", "ı": "i",
    "Ŧ": "T", "ŧ": "t", "ƀ": "b", "Ɨ": "I", "ɨ": "i", "Ƶ": "Z", "ƶ": "z",
    "ǥ": "g", "Ǥ": "G", "ȴ": "l", "ȵ": "n", "ȶ": "t", "ȷ": "j", "ɉ": "j",
    "Ɉ": "J", "ɍ": "r", "Ɍ": "R", "ɏ": "y", "Ɏ": "Y", "ẞ": "\u00df",
    "ĸ": "k", "ŉ": "'n", "Ŀ": "L", "ŀ": "l",
    "\u02b9": "'", "\u02ba": '"', "\u02bb": "'", "\u02bc": "'", "\u02bd": "'",
    "\u02c8": "'", "\u02cb": "`", "\u02d0": ":", "\u02d7": "-",
    "\u2010": "-", "\u2011": "-", "\u2012": "\u2013", "\u2015": "\u2014",
    "\u2043": "-", "\u2212": "-", "\u2796": "-", "\ufe63": "-",
    "\u201b": "'", "\u201f": '"', "\u2032": "'", "\u2033": '"', "\u2035": "`",
    "\u2044": "/", "\u2215": "/", "\u2216": "\\", "\u2217": "*", "\u2219": "\u00b7",
    "\u2023": "\u2022", "\u25cf": "\u2022",
    "\u25e6": "\u00b7", "\u2027": "\u00b7", "\u22c5": "\u00b7", "\u2981": "\u2022",
    "\u2190": "<-", "\u2192": "->", "\u2194": "<->", "\u21d0": "<=", "\u21d2": "=>",
    "\u21d4": "<=>", "\u27f5": "<-", "\u27f6": "->", "\u27f7": "<->", "\u27f9": "=>",
    "\u2794": "->", "\u279c": "->", "\u27a4": "->", "\u2b05": "<-", "\u27a1": "->",
    "\u2248": "~", "\u2243": "~", "\u223c": "~", "\u2245": "~", "\u2260": "<>",
    "\u2264": "<=", "\u2265": ">=", "\u2261": "=", "\u2213": "-+",
    "\u2236": ":", "\u2223": "|", "\u2225": "||", "\u226a": "<<", "\u226b": ">>",
    "\u27e8": "<", "\u27e9": ">", "\u2329": "<", "\u232a": ">",
    "\u3008": "<", "\u3009": ">",
    "\u2605": "*", "\u2606": "*", "\u2731": "*", "\u2732": "*", "\u2733": "*",
    "\u2713": "v", "\u2714": "v", "\u2717": "x", "\u2718": "x",
    "\u2715": "x", "\u2716": "x",
    "\u03bc": "\u00b5", "\u2205": "\u00d8",
    "\u2116": "Nr.", "\u2103": "\u00b0C", "\u2109": "\u00b0F",
}

# Invisible in running text: zero widths, joiners, direction marks and
# embeddings, the word joiner, variation selectors, the byte-order mark.
INVISIBLE = set(range(0x200B, 0x2010)) | set(range(0x202A, 0x202F)) | \
    set(range(0x2060, 0x2070)) | set(range(0xFE00, 0xFE10)) | {0xFEFF, 0x034F, 0x180E}


def fit_segment(segment):
    """A base character with its marks: the code page's letter with as many
    of the marks as it holds, else the base alone; None when the base does not fit."""
    base, marks = segment[0], segment[1:]
    for keep in range(len(marks), -1, -1):
        composed = unicodedata.normalize("NFC", base + marks[:keep])
        if len(composed) == 1 and cp1252(composed):
            return composed
    if base in HAND_PICKED:
        return HAND_PICKED[base]
    return None


def stand_in(cp):
    ch = chr(cp)
    if cp in INVISIBLE:
        return ""
    if ch in HAND_PICKED:
        return HAND_PICKED[ch]
    category = unicodedata.category(ch)
    if category in ("Mn", "Me"):
        return ""  # a mark without its letter (the letter stays)
    if category == "Zs":
        return " "
    decomposed = unicodedata.normalize("NFKD", ch)
    if decomposed == ch:
        return None
    segments = []
    for c in decomposed:
        if unicodedata.combining(c) and segments:
            segments[-1] += c
        else:
            segments.append(c)
    out = ""
    for segment in segments:
        if unicodedata.combining(segment[0]):
            continue
        fit = fit_segment(segment)
        if fit is None:
            fit = HAND_PICKED.get(segment[0])
        if fit is None:
            return None
        out += fit
    # A spacing accent decomposes to a blank and its mark: no stand-in.
    if out.strip() == "" and category != "Zs":
        return None
    return out


def c_string(text):
    """A C literal of the Windows-1252 bytes; split after each hex escape, so
    that the escape never swallows the next character."""
    pieces, plain = [], ""
    for b in text.encode("cp1252"):
        if 0x20 <= b < 0x7F and b not in (ord('"'), ord("\\")):
            plain += chr(b)
        else:
            pieces.append(plain + "\\x%02X" % b)
            plain = ""
    if plain or not pieces:
        pieces.append(plain)
    return " ".join('"%s"' % p for p in pieces)


def main():
    entries = []
    for cp in range(0x80, 0x30000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        ch = chr(cp)
        if cp1252(ch) and cp >= 0xA0:
            continue
        if cp < 0xA0 and cp1252(ch):
            continue
        fit = stand_in(cp)
        if fit is None or (len(fit) == 1 and fit == ch):
            continue
        assert all(cp1252(c) for c in fit), (hex(cp), fit)
        entries.append((cp, fit))
    w = sys.stdout.write
    w("// Generated by make-bestfit-table.py from Unicode %s; do not edit.\n"
      % unicodedata.unidata_version)
    w("// Code point, then its Windows-1252 stand-in; sorted by code point.\n")
    for cp, fit in entries:
        w("    {0x%04X, %s},\n" % (cp, c_string(fit)))


main()
