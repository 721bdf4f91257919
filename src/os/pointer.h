#pragma once

namespace os {

/// Asks the X server, so it also holds while the window manager has the pointer and Qt hears nothing of it.
bool isLeftButtonDown();

} // namespace os
