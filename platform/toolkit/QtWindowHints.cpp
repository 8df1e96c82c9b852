/*
 * Narrows what the X11 window manager offers on a window by writing a Motif hints property on it
 * through Qt's own xcb connection. The property's name is first turned into an atom, then five
 * 32-bit words are sent and flushed.
 */
#include "platform/toolkit/QtWindowHints.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vk::toolkit::qt {

namespace {

// The Motif window manager hints, as window managers read them.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;
constexpr std::uint32_t kDecorMenu = 1u << 4;

// Blocks for one round trip to the server. The 0 asks it to create the name if unknown, so
// XCB_ATOM_NONE here means that no reply came.
xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // xcb hands out replies from malloc, which the caller frees; free takes null.
    std::free(reply);
    return found;
}

}  // namespace

void offerMoveAndCloseOnly(QWidget* top) {
    if (!top || QGuiApplication::platformName() != QLatin1String("xcb")) return;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_atom_t hints = atom(connection, "_MOTIF_WM_HINTS");
    if (hints == XCB_ATOM_NONE) return;
    // The first word, 1 | 2 = 3, says that the next two count: 4 | 32 = 36 and 2 | 8 | 16 = 26.
    const std::uint32_t values[5] = {kHintsFunctions | kHintsDecorations,
                                     kFunctionMove | kFunctionClose,
                                     kDecorBorder | kDecorTitle | kDecorMenu, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(top->winId()),
                        hints, hints, 32, 5, values);
    // xcb buffers requests; without this the hints could wait unsent.
    xcb_flush(connection);
}

}  // namespace vk::toolkit::qt
