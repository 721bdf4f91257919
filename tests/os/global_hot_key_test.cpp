#include "os/global_hot_key.h"

#include "tests/support/desktop.h"
#include "tests/support/test.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

struct CountedKey : os::GlobalHotKey {
    CountedKey() {
        connect(this, &GlobalHotKey::activated, this, [this] { ++presses; });
    }

    bool take(const char* text) { return setShortcut(QKeySequence(text)); }

    int presses = 0;
};

TEST(GlobalHotKey, FiresUnderEveryLockAndOnlyForItsOwnModifiers) {
    CountedKey plain;
    CountedKey shifted;
    ASSERT_TRUE(plain.take("Ctrl+Alt+A"));
    ASSERT_TRUE(shifted.take("Ctrl+Alt+Shift+A"));

    // By key code: for the letter, xdotool would add Shift under CapsLock.
    for (const char* lock : {"Num_Lock", "Caps_Lock", "Num_Lock", "Caps_Lock"})
        test::xdotool({"key", lock, "ctrl+alt+38"});
    test::xdotool({"key", "ctrl+38", "ctrl+alt+shift+38"});

    ASSERT_EVENTUALLY(shifted.presses == 1);
    EXPECT_EQ(plain.presses, 4);
}

TEST(GlobalHotKey, ANewCombinationFreesTheOldOne) {
    CountedKey key;
    CountedKey other;
    ASSERT_TRUE(key.take("Ctrl+Shift+S"));
    EXPECT_FALSE(other.take("Ctrl+Shift+S"));
    ASSERT_TRUE(key.take("Ctrl+F9"));
    ASSERT_TRUE(other.take("Ctrl+Shift+S"));

    test::xdotool({"key", "ctrl+shift+s", "ctrl+F9"});
    ASSERT_EVENTUALLY(key.presses == 1);
    EXPECT_EQ(other.presses, 1);
}

TEST(GlobalHotKey, RefusesWhatIsNoKeyOrBelongsToAnotherProgram) {
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> rival(XOpenDisplay(nullptr), XCloseDisplay);
    XGrabKey(rival.get(), XKeysymToKeycode(rival.get(), XK_B), ControlMask | LockMask, DefaultRootWindow(rival.get()),
             False, GrabModeAsync, GrabModeAsync);
    XSync(rival.get(), False);

    CountedKey key;
    for (const char* text : {"", "Ctrl+Alt+", "Ctrl+F35", "Ctrl+B"})
        EXPECT_FALSE(key.take(text)) << text;
}

} // namespace
