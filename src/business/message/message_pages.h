#pragma once

#include "business/message/message_types.h"
#include "business/records/message.h"
#include "store/database/where.h"

/// The first `count` messages of a condition that ends in its order.
ListPage<TQUIMessage> selectPage(KVNDB::Where where, int count);

/// Ends the condition so that it walks by id from `lastMsgId`, or from one end if that is not positive.
KVNDB::Where& walkFrom(KVNDB::Where& where, int64_t lastMsgId, bool forward, bool inclusive = false);
