#pragma once

// The browser's share of start-up. The program goes through KVNWebViewHelper, which adds the bridge.

/// Must come before the application object is made.
void prepareBrowser();

/// Once, on the GUI thread: checks what the browser will need.
[[nodiscard]] bool configureBrowser();
/// Once, on the GUI thread, after `configureBrowser` and before the first view.
[[nodiscard]] bool startBrowser();
