#pragma once

#include "web/bridge/js_process_module.h"

/// The module "search": chats, messages, people, groups and services by keyword. It keeps no state.
class KVNJSProcSearchModule : public KVNJSProcessModule {
public:
    KVNJSProcSearchModule();
};
