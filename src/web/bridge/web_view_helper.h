#pragma once

/// Starts the embedded browser and the bridge in the main process.
class KVNWebViewHelper {
public:
    static constexpr int kCarryOn = -1;

    /// Must come before the application object is made.
    static void preInit();

    /// Makes this process the one running instance, then starts the browser and the bridge, without cookies.
    /// Any result but kCarryOn is the code to exit with: 0 when another instance runs and has been woken.
    [[nodiscard]] static int init();
};
