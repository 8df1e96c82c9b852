#!/usr/bin/python3
"""The input field through AT-SPI's text interfaces, as a screen reader uses them.

  atspi-text.py count              number of characters
  atspi-text.py find TEXT          offset of TEXT in the field (-1 when absent)
  atspi-text.py caret [OFFSET]     the caret offset; with OFFSET, set it first
  atspi-text.py at OFFSET UNIT     the char, word or line at OFFSET, as Python repr
  atspi-text.py range START END    the text from START to END, as Python repr
  atspi-text.py put FILE           the field's text replaced by the UTF-8 text of
                                   FILE, line breaks kept, as a screen reader
                                   edits it
  atspi-text.py marks              the marks of the speech, read from the text's
                                   attribute runs, as "WORD-START WORD-END
                                   SENTENCE-START SENTENCE-END" (nothing when unmarked)
"""
import sys
import time

import pyatspi

UNITS = {
    "char": pyatspi.TEXT_BOUNDARY_CHAR,
    "word": pyatspi.TEXT_BOUNDARY_WORD_START,
    "line": pyatspi.TEXT_BOUNDARY_LINE_START,
}


def field():
    for _ in range(100):
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "vokarion":
                continue
            found = pyatspi.findDescendant(app, lambda n: n.getRole() == pyatspi.ROLE_TEXT)
            if found is not None:
                return found
        time.sleep(0.1)
    sys.exit("no input field")


def mark_runs(text):
    """The runs with a mark as (start, end, kind). Qt's bridge may pass on the
    background colour alone: then the word is the darker of the two colours
    (the test display's light palette), or the only one."""
    runs, offset, n = [], 0, text.characterCount
    while offset < n:
        attributes, start, end = text.getAttributeRun(offset, False)
        if attributes:
            runs.append((start, end, dict(a.split(":", 1) for a in attributes if ":" in a)))
        if end <= offset:
            break
        offset = end
    if not runs:
        return []
    if any("vokarion-mark" in a for _, _, a in runs):
        return [(s, e, a.get("vokarion-mark")) for s, e, a in runs if a.get("vokarion-mark")]

    def darkness(colour):
        return -sum(int(c) for c in colour.split(","))
    colours = {a.get("bg-color", "") for _, _, a in runs}
    word = max(colours, key=darkness)
    return [(s, e, "word" if a.get("bg-color", "") == word else "sentence") for s, e, a in runs]


def marks(text):
    # The marks move while they are read: two readings that agree.
    last = None
    for _ in range(20):
        runs = mark_runs(text)
        if runs == last:
            break
        last = runs
    words = [(s, e) for s, e, kind in last if kind == "word"]
    if not words:
        return ""
    if len(words) != 1:
        sys.exit("more than one marked word: %r" % last)
    start = min(s for s, _, _ in last)
    end = max(e for _, e, _ in last)
    return "%d %d %d %d" % (words[0][0], words[0][1], start, end)


def main():
    text = field().queryText()
    command = sys.argv[1]
    if command == "count":
        print(text.characterCount)
    elif command == "find":
        # In slices, as a reader would: the whole text at once is megabytes.
        needle, step, n = sys.argv[2], 1 << 20, text.characterCount
        for start in range(0, n, step):
            at = text.getText(start, min(n, start + step + len(needle))).find(needle)
            if at >= 0:
                print(start + at)
                return
        print(-1)
    elif command == "caret":
        if len(sys.argv) > 2:
            text.setCaretOffset(int(sys.argv[2]))
        print(text.caretOffset)
    elif command == "at":
        got, start, end = text.getTextAtOffset(int(sys.argv[2]), UNITS[sys.argv[3]])
        print(repr(got))
    elif command == "range":
        print(repr(text.getText(int(sys.argv[2]), int(sys.argv[3]))))
    elif command == "put":
        with open(sys.argv[2], encoding="utf-8") as source:
            field().queryEditableText().setTextContents(source.read())
    elif command == "marks":
        found = marks(text)
        if found:
            print(found)


main()
