#pragma once

/// Starts the embedded browser and the bridge in the main process.
class KVNWebViewHelper {
public:
    static constexpr int kCarryOn = -1;

    /// Must come before the application object is made.
    static void preInit();

    /// Makes this process the one running instance and readies the browser and the bridge. Any result but kCarryOn is
    /// the code to exit with: 0 when another instance runs and has been woken.
    [[nodiscard]] static int init();
    /// Starts the browser, without cookies, after `init` and before the first view. Its start takes some 50 ms, which
    /// the login window need not wait for.
    [[nodiscard]] static bool start();
};
