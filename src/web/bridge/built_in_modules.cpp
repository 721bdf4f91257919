#include "web/bridge/built_in_modules.h"

#include "web/bridge/chat/chat_module.h"
#include "web/bridge/contact/contact_module.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/search/search_module.h"
#include "web/bridge/system/system_module.h"

std::map<std::string, std::shared_ptr<KVNJSProcessModule>> createBuiltInModules() {
    return {
        {"chat", std::make_shared<KVNJSProcChatModule>()},
        {"contact", std::make_shared<KVNJSProcContactModule>()},
        {"filetrans", std::make_shared<KVNJSProcFileTransferModule>()},
        {"search", std::make_shared<KVNJSProcSearchModule>()},
        {"system", std::make_shared<KVNJSProcSystemModule>()},
    };
}
