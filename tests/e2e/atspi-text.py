#!/usr/bin/python3
"""The input field through AT-SPI's text interfaces, as a screen reader uses them.

  atspi-text.py count              number of characters
  atspi-text.py find TEXT          offset of TEXT in the field (-1 when absent)
  atspi-text.py caret [OFFSET]     the caret offset; with OFFSET, set it first
  atspi-text.py at OFFSET UNIT     the char, word or line at OFFSET, as Python repr
  atspi-text.py range START END    the text from START to END, as Python repr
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


main()
