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
  atspi.py labelled ROLE NAME  exit 0 when an object with that role is labelled by
                             one named NAME (how Orca names a combo box)
  atspi.py focused           the role and name of the object with the focus, as
                             ROLE|NAME
  atspi.py caret             the screen position of the input field's text cursor,
                             its bottom-left corner, as "X Y"
  atspi.py listen FILE       logs the events Orca 43 listens to, one per line as
                             TYPE|ROLE|NAME|DESCRIPTION|DETAIL1|ANY_DATA|SPOKEN,
                             SPOKEN being what Orca's rules would say of it (empty:
                             nothing); writes "ready" first, runs until killed
  atspi.py controls TITLE    waits for the window TITLE and prints its labels,
                             links and buttons in tree order, one per line as
                             ROLE|NAME|DESCRIPTION|X Y W H, the position relative
                             to the window, line breaks in texts written as \\n
  atspi.py centerof ROLE NAME  the screen position of the middle of the object
                             with that role and name, as "X Y"
  atspi.py menuitem NAME     the menu item with that name as STATE|DESCRIPTION,
                             STATE "enabled" or "greyed"
  atspi.py value NAME        the current value of the slider with that name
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


def focused_object(app):
    for node, _ in walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def orca_speaks(event):
    """What Orca 43 (Debian 12) speaks for an event, by the rules of its default
    script and event manager: a notification that shows is spoken whatever has
    the focus; a new name or description only of the object with the focus (or
    of the active frame); inserted text only in the focused object."""
    source = event.source
    role = source.getRole()
    state = source.getState()
    focused = state.contains(pyatspi.STATE_FOCUSED)
    kind = event.type
    if kind.startswith("object:state-changed:showing"):
        if role == pyatspi.ROLE_NOTIFICATION and event.detail1:
            return " ".join(t for t in (source.getRoleName(), source.name, source.description) if t)
        return ""
    if kind.startswith("object:property-change:accessible-name"):
        if role in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TABLE_CELL):
            return ""
        if role == pyatspi.ROLE_FRAME:
            return str(event.any_data) if state.contains(pyatspi.STATE_ACTIVE) else ""
        return str(event.any_data) if focused else ""
    if kind.startswith("object:property-change:accessible-description"):
        return str(event.any_data) if focused else ""
    if kind.startswith("object:text-changed:insert"):
        return str(event.any_data) if focused else ""
    return ""


def listen(app, out_path):
    from gi.repository import GLib

    out = open(out_path, "w", buffering=1)

    def clean(text):
        return str(text).replace("\n", "\\n").replace("|", "/")

    def on_event(event):
        try:
            if event.host_application is None or event.host_application.name != APP:
                return
            source = event.source
            fields = [event.type, source.getRoleName(), source.name, source.description,
                      str(event.detail1), event.any_data if isinstance(event.any_data, str) else "",
                      orca_speaks(event)]
            out.write("|".join(clean(f) for f in fields) + "\n")
        except Exception as error:  # a source gone meanwhile
            out.write("error|%s\n" % clean(error))

    types = ["object:state-changed:showing", "object:state-changed:focused",
             "object:property-change:accessible-name",
             "object:property-change:accessible-description", "object:text-changed:insert"]
    pyatspi.Registry.registerEventListener(on_event, *types)
    GLib.timeout_add(300, lambda: out.write("ready\n") and False)
    GLib.timeout_add_seconds(120, lambda: pyatspi.Registry.stop())
    pyatspi.Registry.start()


def main():
    command = sys.argv[1]
    app = application()
    if command == "dump":
        for node, depth in walk(app):
            print("  " * depth + node.getRoleName() + ": " + repr(node.name))
    elif command == "status":
        for node, _ in walk(app):
            if node.getRole() == pyatspi.ROLE_STATUS_BAR:
                # The message field is a notification (each message announced).
                labels = [c for c in node if c is not None and
                          c.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_NOTIFICATION)]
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
    elif command == "labelled":
        role, name = sys.argv[2], sys.argv[3]
        for node, _ in walk(app):
            if node.getRoleName() != role:
                continue
            for relation in node.getRelationSet():
                if relation.getRelationType() != pyatspi.RELATION_LABELLED_BY:
                    continue
                for i in range(relation.getNTargets()):
                    if relation.getTarget(i).name == name:
                        return
        sys.exit("no %s labelled %r" % (role, name))
    elif command == "focused":
        node = focused_object(app)
        print("%s|%s" % (node.getRoleName(), node.name) if node else "")
    elif command == "caret":
        for node, _ in walk(app):
            if node.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                text = node.queryText()
                offset = text.caretOffset
                x, y, w, h = text.getCharacterExtents(offset, pyatspi.DESKTOP_COORDS)
                if w <= 0 and h <= 0 and offset > 0:  # at the very end: the last character
                    x, y, w, h = text.getCharacterExtents(offset - 1, pyatspi.DESKTOP_COORDS)
                    x += w
                print(x, y + h)
                return
        sys.exit("no input field")
    elif command == "menuitem":
        name = sys.argv[2]
        for node, _ in walk(app):
            if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.name == name:
                state = node.getState()
                usable = state.contains(pyatspi.STATE_ENABLED) and state.contains(pyatspi.STATE_SENSITIVE)
                print("%s|%s" % ("enabled" if usable else "greyed", node.description))
                return
        sys.exit("no menu item %r" % name)
    elif command == "value":
        name = sys.argv[2]
        for node, _ in walk(app):
            if node.getRole() == pyatspi.ROLE_SLIDER and node.name == name:
                print(round(node.queryValue().currentValue))
                return
        sys.exit("no slider %r" % name)
    elif command == "listen":
        listen(app, sys.argv[2])
    elif command == "find":
        role, name = sys.argv[2], sys.argv[3]
        for node, _ in walk(app):
            if node.getRoleName() == role and node.name == name:
                return
        sys.exit("not found: %s %r" % (role, name))


main()
