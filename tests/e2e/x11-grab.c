/* Holds a key of the whole desktop, as another program would: grabs
 * Ctrl+Alt+<key> on the root window (with and without the lock modifiers),
 * prints "grabbed" and waits until it is killed.
 *   x11-grab KEYSYM-NAME */
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    Display* display = XOpenDisplay(NULL);
    if (!display) return 1;
    const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
    if (code == 0) return 1;
    const unsigned int locks[] = {0, LockMask, Mod2Mask, LockMask | Mod2Mask};
    for (int i = 0; i < 4; ++i)
        XGrabKey(display, code, ControlMask | Mod1Mask | locks[i], DefaultRootWindow(display), True,
                 GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    puts("grabbed");
    fflush(stdout);
    for (;;) pause();
}
