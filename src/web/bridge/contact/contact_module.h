#pragma once

#include "web/bridge/js_process_module.h"

/// The module "contact": the organisation directory, friends, followed users and public services. It keeps no state.
class KVNJSProcContactModule : public KVNJSProcessModule {
public:
    KVNJSProcContactModule();

    /// Also logs the result.
    void addCallMethod(const char* name, CallMethod method) final;
};
