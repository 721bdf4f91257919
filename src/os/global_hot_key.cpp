#include "os/global_hot_key.h"

#include <QCoreApplication>
#include <QX11Info>

#include <X11/keysym.h>
#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace os {
namespace {

constexpr std::uint16_t kNumLock = XCB_MOD_MASK_2;
constexpr std::uint16_t kCapsLock = XCB_MOD_MASK_LOCK;
// X counts the locks as modifiers, so a combination needs a grab for each of their states.
constexpr std::array<std::uint16_t, 4> kLockStates{0, kNumLock, kCapsLock, kNumLock | kCapsLock};

constexpr std::pair<Qt::Modifier, std::uint16_t> kModifiers[] = {{Qt::SHIFT, XCB_MOD_MASK_SHIFT},
                                                                 {Qt::CTRL, XCB_MOD_MASK_CONTROL},
                                                                 {Qt::ALT, XCB_MOD_MASK_1},
                                                                 {Qt::META, XCB_MOD_MASK_4}};

const std::map<int, xcb_keysym_t> kNamedKeys = {
    {Qt::Key_Escape, XK_Escape}, {Qt::Key_Tab, XK_Tab},        {Qt::Key_Backspace, XK_BackSpace},
    {Qt::Key_Return, XK_Return}, {Qt::Key_Enter, XK_KP_Enter}, {Qt::Key_Insert, XK_Insert},
    {Qt::Key_Delete, XK_Delete}, {Qt::Key_Pause, XK_Pause},    {Qt::Key_Print, XK_Print},
    {Qt::Key_Home, XK_Home},     {Qt::Key_End, XK_End},        {Qt::Key_Left, XK_Left},
    {Qt::Key_Up, XK_Up},         {Qt::Key_Right, XK_Right},    {Qt::Key_Down, XK_Down},
    {Qt::Key_PageUp, XK_Prior},  {Qt::Key_PageDown, XK_Next},  {Qt::Key_ScrollLock, XK_Scroll_Lock},
    {Qt::Key_Menu, XK_Menu}};

template <class T>
using Reply = std::unique_ptr<T, decltype([](T* reply) { std::free(reply); })>;

xcb_keysym_t keysymOf(int key) {
    // Qt and X both number the Latin-1 keys by their characters.
    if (key >= Qt::Key_Space && key <= Qt::Key_ydiaeresis)
        return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return XK_F1 + (key - Qt::Key_F1);
    const auto named = kNamedKeys.find(key);
    return named == kNamedKeys.end() ? XCB_NO_SYMBOL : named->second;
}

/// Zero when the keyboard lacks the key; a grab must never be given that, since X reads it as "any key".
xcb_keycode_t keycodeOf(int combination) {
    const xcb_keysym_t keysym = keysymOf(combination & ~Qt::KeyboardModifierMask);
    if (keysym == XCB_NO_SYMBOL)
        return 0;
    const std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(QX11Info::connection()), xcb_key_symbols_free);
    const Reply<xcb_keycode_t> keycodes(xcb_key_symbols_get_keycode(symbols.get(), keysym));
    return keycodes ? *keycodes : 0;
}

std::uint16_t modifiersOf(int combination) {
    std::uint16_t modifiers = 0;
    for (const auto& [qt, x11] : kModifiers) {
        if (combination & qt)
            modifiers |= x11;
    }
    return modifiers;
}

bool grab(xcb_keycode_t keycode, std::uint16_t modifiers) {
    xcb_connection_t* connection = QX11Info::connection();
    return std::ranges::all_of(kLockStates, [&](std::uint16_t locks) {
        const auto request = xcb_grab_key_checked(connection, false, QX11Info::appRootWindow(), modifiers | locks,
                                                  keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        return !Reply<xcb_generic_error_t>(xcb_request_check(connection, request));
    });
}

/// Returns once the server has let go, so that another program can take the combination at once.
void ungrab(xcb_keycode_t keycode, std::uint16_t modifiers) {
    xcb_connection_t* connection = QX11Info::connection();
    for (const std::uint16_t locks : kLockStates) {
        const auto request = xcb_ungrab_key_checked(connection, keycode, QX11Info::appRootWindow(), modifiers | locks);
        const Reply<xcb_generic_error_t> ignored(xcb_request_check(connection, request));
    }
}

/// X lets one client grab a combination twice, and then drops both grabs together; so we refuse that ourselves.
std::vector<const GlobalHotKey*>& holders() {
    static std::vector<const GlobalHotKey*> keys;
    return keys;
}

} // namespace

GlobalHotKey::GlobalHotKey(QObject* parent) : QObject(parent) {
    qApp->installNativeEventFilter(this);
}

GlobalHotKey::~GlobalHotKey() {
    release();
}

bool GlobalHotKey::setShortcut(const QKeySequence& sequence) {
    release();
    if (sequence.isEmpty() || !QX11Info::isPlatformX11())
        return false;

    const Combination wanted{keycodeOf(sequence[0]), modifiersOf(sequence[0])};
    if (wanted.keycode == 0 || std::ranges::any_of(holders(), [&](auto* key) { return key->held_ == wanted; }))
        return false;
    if (!grab(wanted.keycode, wanted.modifiers)) {
        ungrab(wanted.keycode, wanted.modifiers);
        return false;
    }
    held_ = wanted;
    holders().push_back(this);
    return true;
}

void GlobalHotKey::release() {
    if (!held_)
        return;
    if (QX11Info::connection())
        ungrab(held_->keycode, held_->modifiers);
    held_.reset();
    std::erase(holders(), this);
}

bool GlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, long*) {
    if (!held_ || eventType != "xcb_generic_event_t")
        return false;
    if (static_cast<const xcb_generic_event_t*>(message)->response_type != XCB_KEY_PRESS)
        return false;

    const auto* press = static_cast<const xcb_key_press_event_t*>(message);
    // The state also holds the locks, the mouse buttons and the keyboard layout.
    const std::uint16_t modifiers = press->state & modifiersOf(Qt::MODIFIER_MASK);
    if (held_ != Combination{press->detail, modifiers})
        return false;
    emit activated();
    return true;
}

} // namespace os
