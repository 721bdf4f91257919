#pragma once

#include "base/singleton.h"
#include "os/global_hot_key.h"

#include <string>

/// The two system-wide keys that take a screenshot, with the main window and without it. For the GUI thread.
class ScreenshotHotKeys : public QObject, public KVNS::Singleton<ScreenshotHotKeys> {
public:
    ScreenshotHotKeys();

    /// At sign-in: takes both keys, as the user has set them.
    void enable();
    /// At sign-out. The keys stay taken, but do nothing.
    void disable() { enabled_ = false; }
    /// Follows a change of that global setting, if it is one of the two keys.
    void reregisterHotKey(const std::string& settingKey);

private:
    void screenshot(const std::string& params) const;

    os::GlobalHotKey plain_;
    os::GlobalHotKey hidingMain_;
    bool enabled_ = false;
};
