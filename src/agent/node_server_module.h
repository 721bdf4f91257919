#pragma once

#include "web/bridge/js_process_module.h"

/// The bridge module "nodeserver", through which pages start, stop and command the agent service.
/// An answer only confirms the call: what came of it reaches the pages as the supervisor's events.
class KVNJSProcNodeServerModule : public KVNJSProcessModule {
public:
    KVNJSProcNodeServerModule();

    static void install();

private:
    /// The page gets an empty answer at once, and the handler's when the GUI thread has run it.
    void registerHop(const std::string& name, Handler handler);
};
