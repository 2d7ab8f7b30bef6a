/*
 * Registers Ctrl+Alt hotkeys on X11 by grabbing keys on the root window through the application's
 * XCB connection. A native event filter turns matching key presses into HotKeyPressed signals with
 * the caller's id. Register translates a Qt key to a keysym and then to a keycode, grabs it once
 * per lock-modifier combination, and records the grab. UnregisterAll and the destructor release
 * every recorded grab. Without an X11 connection (for example under Wayland) nothing registers.
 */
#include "platform/globalhotkeys.h"

#include <QGuiApplication>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace {

constexpr quint16 HotKeyModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1; // Ctrl+Alt
// X matches a grab against the exact modifier state, so each combination of Lock and Mod2 is
// grabbed separately to keep the hotkey working with those modifiers on.
constexpr quint16 LockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

xcb_connection_t* Connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t RootWindow(xcb_connection_t* connection)
{
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    // The first screen's root is used; a setup with no screens yields no window.
    return screens.rem ? screens.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_keysym_t KeySymOf(int key)
{
    // Letters map to lower-case keysyms; keys outside the letters and four arrows give 0, which
    // Register rejects.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return xcb_keysym_t('a' + (key - Qt::Key_A));
    switch (key) {
    case Qt::Key_Left:
        return 0xff51;
    case Qt::Key_Right:
        return 0xff53;
    case Qt::Key_Up:
        return 0xff52;
    case Qt::Key_Down:
        return 0xff54;
    default:
        return 0;
    }
}

} // namespace

TGlobalHotKeys::TGlobalHotKeys(QObject* parent) : QObject(parent)
{
}

TGlobalHotKeys::~TGlobalHotKeys()
{
    UnregisterAll();
    if (FilterInstalled && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool TGlobalHotKeys::Available()
{
    return Connection() != nullptr;
}

bool TGlobalHotKeys::Register(int id, int key)
{
    xcb_connection_t* connection = Connection();
    const xcb_keysym_t keysym = KeySymOf(key);
    if (!connection || !keysym)
        return false;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(connection);
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // The keycode list is allocated by xcb and freed here, and only its first entry is used.
    const xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
    free(codes);
    xcb_key_symbols_free(symbols);
    if (code == XCB_NO_SYMBOL)
        return false;

    const xcb_window_t root = RootWindow(connection);
    bool granted = true;
    for (quint16 locks : LockMasks) {
        xcb_void_cookie_t cookie = xcb_grab_key_checked(connection, 1, root, HotKeyModifiers | locks, code,
                                                        XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        // A checked grab fails when another client already holds the same key and modifiers.
        if (xcb_generic_error_t* error = xcb_request_check(connection, cookie)) {
            granted = false;
            free(error);
        }
    }
    if (!granted) {
        // A partial grab is undone for all four combinations, so a failed Register leaves no key
        // held.
        for (quint16 locks : LockMasks)
            xcb_ungrab_key(connection, code, root, HotKeyModifiers | locks);
        xcb_flush(connection);
        return false;
    }
    Grabs.append({id, code});
    // The filter is installed on the first successful grab and stays until destruction.
    if (!FilterInstalled) {
        qGuiApp->installNativeEventFilter(this);
        FilterInstalled = true;
    }
    return true;
}

void TGlobalHotKeys::UnregisterAll()
{
    xcb_connection_t* connection = Connection();
    if (connection) {
        const xcb_window_t root = RootWindow(connection);
        for (const TGrab& grab : Grabs)
            for (quint16 locks : LockMasks)
                xcb_ungrab_key(connection, grab.KeyCode, root, HotKeyModifiers | locks);
        xcb_flush(connection);
    }
    Grabs.clear();
}

bool TGlobalHotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client and is masked off so those presses count
    // too.
    if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
        return false;
    auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    // Extra modifiers such as Shift are allowed as long as both Ctrl and Alt are held.
    if ((press->state & HotKeyModifiers) != HotKeyModifiers)
        return false;
    for (const TGrab& grab : Grabs) {
        if (grab.KeyCode == press->detail) {
            Q_EMIT HotKeyPressed(grab.Id);
            // Returning true consumes the press so it reaches no other handler.
            return true;
        }
    }
    return false;
}
