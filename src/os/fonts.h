#pragma once

namespace os {

/// Starts reading the system's font configuration on a thread of its own, which the first font that the program
/// looks up would otherwise do on its own thread. The library puts its default configuration in place atomically, so
/// a font looked up meanwhile reads it there too, and the one that ends second is dropped: the work is done twice,
/// nothing worse. The reading takes its paths from the environment and parses numbers by the locale: call it once
/// both are settled (the application object only sets the locale again to what it already is).
void readFontConfigurationInBackground();

/// Returns once that reading has ended, at once if it has or never began. Call it before the environment changes:
/// on a machine whose font cache is cold the reading can take seconds.
void waitForFontConfiguration();

} // namespace os
