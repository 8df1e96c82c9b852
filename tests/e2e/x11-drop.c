/* Drops files on a window the way a file manager does: the XDND protocol
   with a text/uri-list, given as the raw bytes of a file, so that names in
   any encoding come as the desktop sends them.
   Usage: x11-drop WINDOW-ID ROOT-X ROOT-Y URI-LIST-FILE
   Exit status 0 when the drop was taken, 3 when it was refused. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static Display* display;
static Window source, target;
static Atom uriList;

static void sendXdnd(const char* name, long l1, long l2, long l3, long l4) {
    XEvent event = {0};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, name, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)source;
    event.xclient.data.l[1] = l1;
    event.xclient.data.l[2] = l2;
    event.xclient.data.l[3] = l3;
    event.xclient.data.l[4] = l4;
    XSendEvent(display, target, False, NoEventMask, &event);
    XFlush(display);
}

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: %s WINDOW-ID ROOT-X ROOT-Y URI-LIST-FILE\n", argv[0]);
        return 2;
    }
    static char list[65536];
    FILE* in = fopen(argv[4], "rb");
    if (!in) return 2;
    size_t size = fread(list, 1, sizeof list, in);
    fclose(in);
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x11-drop: no display\n");
        return 1;
    }
    alarm(10); /* a target that never answers ends the drag */
    target = (Window)strtoul(argv[1], NULL, 0);
    long x = strtol(argv[2], NULL, 0), y = strtol(argv[3], NULL, 0);
    source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSelectInput(display, source, PropertyChangeMask);
    uriList = XInternAtom(display, "text/uri-list", False);
    Atom selection = XInternAtom(display, "XdndSelection", False);

    /* A server time for the selection and the messages. */
    XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, NULL, 0);
    XEvent event;
    do XNextEvent(display, &event);
    while (event.type != PropertyNotify);
    Time now = event.xproperty.time;
    XSetSelectionOwner(display, selection, source, now);

    sendXdnd("XdndEnter", 5L << 24, (long)uriList, None, None);
    sendXdnd("XdndPosition", 0, (x << 16) | y, (long)now,
             (long)XInternAtom(display, "XdndActionCopy", False));
    int dropped = 0;
    for (;;) {
        XNextEvent(display, &event);
        if (event.type == SelectionRequest) {
            XSelectionRequestEvent* request = &event.xselectionrequest;
            XEvent reply = {0};
            reply.xselection.type = SelectionNotify;
            reply.xselection.requestor = request->requestor;
            reply.xselection.selection = request->selection;
            reply.xselection.target = request->target;
            reply.xselection.time = request->time;
            reply.xselection.property = None;
            if (request->target == uriList && request->property != None) {
                XChangeProperty(display, request->requestor, request->property, uriList, 8,
                                PropModeReplace, (unsigned char*)list, (int)size);
                reply.xselection.property = request->property;
            }
            XSendEvent(display, request->requestor, False, NoEventMask, &reply);
            XFlush(display);
        } else if (event.type == ClientMessage) {
            char* name = XGetAtomName(display, event.xclient.message_type);
            int status = strcmp(name, "XdndStatus") == 0,
                finished = strcmp(name, "XdndFinished") == 0;
            XFree(name);
            if (status && dropped) {
                continue; /* an answer to an earlier position */
            } else if (status && (event.xclient.data.l[1] & 1)) {
                sendXdnd("XdndDrop", 0, (long)now, 0, 0);
                dropped = 1;
            } else if (status) {
                sendXdnd("XdndLeave", 0, 0, 0, 0);
                XCloseDisplay(display);
                return 3;
            } else if (finished) {
                XCloseDisplay(display);
                return (event.xclient.data.l[1] & 1) ? 0 : 3;
            }
        }
    }
}
