#pragma once

namespace os {

/// Holds off the screen saver and the display's power saving until this process ends.
void keepAwake();

} // namespace os
