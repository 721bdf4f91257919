#pragma once

// Short names for what most of this folder works with.

#include "business/message/message_user.h"
#include "business/session/login_biz.h"
#include "store/tables/chat_table.h"
#include "store/tables/group_member_table.h"
#include "store/tables/group_table.h"
#include "store/tables/message_table.h"

inline KVNDB::TqChatInfoDao& chatTable() {
    return *KVNDB::TqChatInfoDao::instance();
}

inline KVNDB::TqImMessageDao& messageTable() {
    return *KVNDB::TqImMessageDao::instance();
}

inline KVNDB::TqGroupDao& groupTable() {
    return *KVNDB::TqGroupDao::instance();
}

inline KVNDB::TqGroupMemberDao& memberTable() {
    return *KVNDB::TqGroupMemberDao::instance();
}

inline int64_t serverTimeMs() {
    return CLoginBiz::instance()->GetServerTimeMs();
}

/// withRows() for a write that reports its success.
template <class Write>
bool writeRows(Write write) {
    bool written = false;
    withRows([&] { written = write(); });
    return written;
}
