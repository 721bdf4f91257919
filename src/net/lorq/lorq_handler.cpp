#include "net/lorq/lorq_handler.h"

#include "net/lorq/lorq_mgr.h"

namespace Lorq {

bool LorqHandler::add(const char* method, HandlerTable::Callback callback) {
    return LorqMgr::instance()->registerHandler(service_, method, std::move(callback));
}

} // namespace Lorq
