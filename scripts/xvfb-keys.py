#!/usr/bin/env python3
"""Puts the keys the tests type onto unused key codes of the X server's keymap.

xdotool types a character the keymap lacks by mapping it onto a spare key for
a moment; a program that reads the key after the mapping has gone back gets
nothing or another character. With every such key in the keymap from the
start, nothing is remapped while the tests type."""
import ctypes
import ctypes.util
import sys

# (keysym, shifted keysym): umlauts and sharp s, a dead key and compose.
KEYS = [(0xF6, 0xD6), (0xE4, 0xC4), (0xFC, 0xDC), (0xDF, 0x1E9E), (0xFE57, 0xFE57), (0xFF20, 0xFF20)]

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                    ctypes.POINTER(ctypes.c_int)]
x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                 ctypes.POINTER(ctypes.c_int)]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]

display = x11.XOpenDisplay(None)
if not display:
    sys.exit("xvfb-keys: cannot open the display")
low, high = ctypes.c_int(), ctypes.c_int()
x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
count = high.value - low.value + 1
per = ctypes.c_int()
table = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
present = {table[i] for i in range(count * per.value)}
free = [low.value + k for k in range(count)
        if all(table[k * per.value + j] == 0 for j in range(per.value))]
x11.XFree(table)
wanted = [key for key in KEYS if key[0] not in present]
if len(free) < len(wanted):
    sys.exit("xvfb-keys: not enough unused key codes")
# From the top, away from the codes of real keys.
for code, (plain, shifted) in zip(reversed(free), wanted):
    syms = (ctypes.c_ulong * 2)(plain, shifted)
    x11.XChangeKeyboardMapping(display, code, 2, syms, 1)
x11.XSync(display, 0)
x11.XCloseDisplay(display)
