#include "web/bridge/built_in_modules.h"

#include "web/bridge/contact/contact_module.h"
#include "web/bridge/system/system_module.h"

std::map<std::string, std::shared_ptr<KVNJSProcessModule>> createBuiltInModules() {
    return {
        {"contact", std::make_shared<KVNJSProcContactModule>()},
        {"system", std::make_shared<KVNJSProcSystemModule>()},
    };
}
