#pragma once

#include "sandbox/server/world/world.h"

namespace sandbox {

KVNS::SingleMsgRecord singleRecordOf(const Message& message);

} // namespace sandbox
