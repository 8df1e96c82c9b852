/*
 * Claims one key combination for the whole X11 desktop and calls pressed_ when it is struck. grab
 * turns the key's text into a keycode and a modifier mask, grabs them on the root window over Qt's
 * own connection and installs the object as a native event filter; nativeEventFilter then compares
 * each key press with keycode_ and modifiers_. release needs the same two values to undo the grab,
 * and grabbed_ tells whether they hold.
 */
#include "platform/toolkit/QtGlobalKey.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeySequence>
#include <cstdlib>
#include <memory>

namespace vk::toolkit::qt {

namespace {

// A grab holds only with exactly its modifiers: also the ones for Caps Lock
// and Num Lock (Mod2), which the user does not think of as held.
constexpr std::uint16_t kLocks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                    XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

// Null without an application or on a platform other than X11. The connection belongs to Qt and
// must not be closed here.
xcb_connection_t* Connection() {
    auto* app = qGuiApp;
    auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

// The X keysym of a letter, digit or function key.
std::uint32_t KeysymOf(Qt::Key key) {
    // Letters map to the lower-case keysym, as Shift is carried in the modifier mask. F3 becomes
    // 0xffbe + 2 = 0xffc0.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'a' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return 0xffbe + (key - Qt::Key_F1);
    return 0;
}

// Searches the server's keyboard table, which holds perCode keysyms for each keycode from
// min_keycode on, and returns the first keycode with the keysym in any column. 0 means not found,
// which is free for this because X keycodes start at 8. The answer fits the layout at the time of
// the call.
std::uint8_t KeycodeOf(xcb_connection_t* connection, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
        xcb_get_keyboard_mapping_reply(connection,
                                       xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                                                static_cast<std::uint8_t>(count)),
                                       nullptr),
        &std::free);
    if (!mapping) return 0;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perCode = mapping->keysyms_per_keycode;
    for (int code = 0; code < count; ++code)
        for (int i = 0; i < perCode; ++i)
            if (keysyms[code * perCode + i] == keysym)
                return static_cast<std::uint8_t>(setup->min_keycode + code);
    return 0;
}

}  // namespace

GlobalKey::~GlobalKey() { release(); }

void GlobalKey::release() {
    if (!grabbed_) return;
    grabbed_ = false;
    // The application may already be gone when the destructor gets here, and then there is no
    // filter list to leave.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
    if (xcb_connection_t* connection = Connection()) {
        for (std::uint16_t lock : kLocks)
            xcb_ungrab_key(connection, keycode_, Root(connection), modifiers_ | lock);
        // xcb buffers requests, so without the flush the key could stay grabbed for a while.
        xcb_flush(connection);
    }
}

KeyGrab GlobalKey::grab(const std::string& key) {
    // The earlier grab goes first, so a call that fails leaves no key grabbed at all.
    release();
    if (key.empty()) return KeyGrab::Unknown;  // none: the grab before let go
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return KeyGrab::Unsupported;
    xcb_connection_t* connection = Connection();
    if (!connection) return KeyGrab::Unsupported;

    const QKeySequence sequence =
        QKeySequence::fromString(QString::fromStdString(key), QKeySequence::PortableText);
    // A sequence of several strokes, such as "Ctrl+K, Ctrl+C", cannot be one grab.
    if (sequence.count() != 1) return KeyGrab::Unknown;
    const QKeyCombination combination = sequence[0];
    const Qt::KeyboardModifiers held = combination.keyboardModifiers();
    std::uint16_t modifiers = 0;
    // "Ctrl+Alt+V" gives XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, that is 4 | 8 = 12. Alt is taken
    // as Mod1 and Meta as Mod4.
    if (held & Qt::ControlModifier) modifiers |= XCB_MOD_MASK_CONTROL;
    if (held & Qt::AltModifier) modifiers |= XCB_MOD_MASK_1;
    if (held & Qt::ShiftModifier) modifiers |= XCB_MOD_MASK_SHIFT;
    if (held & Qt::MetaModifier) modifiers |= XCB_MOD_MASK_4;
    const std::uint32_t keysym = KeysymOf(combination.key());
    const std::uint8_t keycode = keysym ? KeycodeOf(connection, keysym) : 0;
    // A key of the whole desktop without a modifier would take it from every program.
    if (keycode == 0 || modifiers == 0) return KeyGrab::Unknown;

    const xcb_window_t root = Root(connection);
    for (std::size_t i = 0; i < std::size(kLocks); ++i) {
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(connection, 1, root, modifiers | kLocks[i], keycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // The check waits for the server's answer to this one request, so a refusal is known
        // before the next lock variant is tried. If the third is refused (i = 2), the first two
        // are let go again.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            std::free(error);
            // Another program holds it: none of ours stays.
            for (std::size_t j = 0; j < i; ++j)
                xcb_ungrab_key(connection, keycode, root, modifiers | kLocks[j]);
            xcb_flush(connection);
            return KeyGrab::Taken;
        }
    }
    // The fields are set only after all the variants are held, so release never has to undo half a
    // grab.
    keycode_ = keycode;
    modifiers_ = modifiers;
    grabbed_ = true;
    QCoreApplication::instance()->installNativeEventFilter(this);
    return KeyGrab::Grabbed;
}

bool GlobalKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!grabbed_ || eventType != QByteArrayLiteral("xcb_generic_event_t")) return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The top bit only marks an event sent by another client, so it is masked off before the type
    // is compared.
    if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // The lock bits are removed to match modifiers_, which is stored without them: Ctrl with Num
    // Lock on arrives as 4 | 16 = 20 and is compared as 4.
    const std::uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    if (press->detail != keycode_ || state != modifiers_) return false;
    pressed_();
    return true;  // ours alone, also when one of our windows has the focus
}

}  // namespace vk::toolkit::qt
