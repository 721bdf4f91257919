#include "web/bridge/system/system_module.h"

#include "web/bridge/system/method_groups.h"

KVNJSProcSystemModule::KVNJSProcSystemModule() : KVNJSProcessModule("{}") {
    registerMethods();
}

void KVNJSProcSystemModule::registerMethods() {
    registerWindowMethods(*this);
}
