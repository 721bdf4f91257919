#pragma once

namespace os {

/// Has every large block that the program allocates mapped on its own, so that freeing it returns it to the system.
/// Call it once, early in start-up.
void keepLargeBlocksMapped();

} // namespace os
