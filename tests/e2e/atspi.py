#!/usr/bin/python3
"""Reads the program's accessible tree through AT-SPI, as a screen reader does.

  atspi.py status            the text of the status bar's message field
  atspi.py find ROLE NAME    exit 0 when an object with that role and name exists
  atspi.py input             the text of the input field, as Python repr
  atspi.py box               waits for a message box and prints its caption, text
                             and description (the kind of its icon), one per line,
                             with line breaks inside them written as \\n
  atspi.py templates         the entries of the template box, one per line, with
                             line breaks inside them written as \\n
  atspi.py center ROLE       the screen position of the middle of the first
                             object with that role, as "X Y"
  atspi.py texts TITLE       the names of the labels and buttons inside the
                             window or dialog with that title, one per line
  atspi.py entry TITLE       the text of the first text entry in that window
  atspi.py dump              the whole tree
  atspi.py controls TITLE    waits for the window TITLE and prints its labels,
                             links and buttons in tree order, one per line as
                             ROLE|NAME|DESCRIPTION|X Y W H, the position relative
                             to the window, line breaks in texts written as \\n
  atspi.py centerof ROLE NAME  the screen position of the middle of the object
                             with that role and name, as "X Y"
"""
import sys
import time

import pyatspi

APP = "vokarion"


def application():
    for _ in range(100):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == APP:
                return app
        time.sleep(0.1)
    sys.exit("no accessible application named " + APP)


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    command = sys.argv[1]
    app = application()
    if command == "dump":
        for node, depth in walk(app):
            print("  " * depth + node.getRoleName() + ": " + repr(node.name))
    elif command == "status":
        for node, _ in walk(app):
            if node.getRole() == pyatspi.ROLE_STATUS_BAR:
                labels = [c for c in node if c is not None and c.getRole() == pyatspi.ROLE_LABEL]
                texts = [c.name for c in labels if c.name]
                print(texts[-1] if texts else "")
                return
        sys.exit("no status bar")
    elif command == "input":
        for node, _ in walk(app):
            if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                text = node.queryText()
                print(repr(text.getText(0, text.characterCount)))
                return
        sys.exit("no input field")
    elif command == "box":
        for _ in range(100):
            for node, _ in walk(app):
                if node.getRole() == pyatspi.ROLE_ALERT:
                    labels = [c for c, _ in walk(node) if c.getRole() == pyatspi.ROLE_LABEL]
                    text = labels[0].name if labels else ""
                    for value in (node.name, text, node.description):
                        print(value.replace("\n", "\\n"))
                    return
            time.sleep(0.1)
        sys.exit("no message box")
    elif command == "templates":
        for node, _ in walk(app):
            if node.getRole() == pyatspi.ROLE_COMBO_BOX:
                for item, _ in walk(node):
                    if item.getRole() == pyatspi.ROLE_LIST_ITEM:
                        print(item.name.replace("\n", "\\n"))
                return
        sys.exit("no template box")
    elif command == "center":
        role = sys.argv[2]
        for node, _ in walk(app):
            if node.getRoleName() == role:
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(box.x + box.width // 2, box.y + box.height // 2)
                return
        sys.exit("not found: %s" % role)
    elif command == "controls":
        title = sys.argv[2]
        for _ in range(100):
            for window in app:
                if window is not None and window.name == title:
                    origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    for node, _ in walk(window):
                        if node.getRoleName() in ("label", "link", "push button"):
                            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                            print("|".join([node.getRoleName(),
                                            node.name.replace("\n", "\\n"),
                                            node.description.replace("\n", "\\n"),
                                            "%d %d %d %d" % (box.x - origin.x, box.y - origin.y,
                                                             box.width, box.height)]))
                    return
            time.sleep(0.1)
        sys.exit("no window %r" % title)
    elif command == "centerof":
        role, name = sys.argv[2], sys.argv[3]
        for node, _ in walk(app):
            if node.getRoleName() == role and node.name == name:
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print(box.x + box.width // 2, box.y + box.height // 2)
                return
        sys.exit("not found: %s %r" % (role, name))
    elif command == "texts":
        title = sys.argv[2]
        for node, _ in walk(app):
            if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME) and node.name == title:
                for child, _ in walk(node):
                    if child.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON) and child.name:
                        print(child.name)
                return
        sys.exit("no window named %r" % title)
    elif command == "entry":
        title = sys.argv[2]
        for node, _ in walk(app):
            if node.getRole() in (pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME) and node.name == title:
                for child, _ in walk(node):
                    if child.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                        text = child.queryText()
                        print(text.getText(0, text.characterCount))
                        return
        sys.exit("no entry in %r" % title)
    elif command == "find":
        role, name = sys.argv[2], sys.argv[3]
        for node, _ in walk(app):
            if node.getRoleName() == role and node.name == name:
                return
        sys.exit("not found: %s %r" % (role, name))


main()
