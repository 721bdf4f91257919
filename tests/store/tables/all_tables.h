#pragma once

#include "store/tables/chat_table.h"
#include "store/tables/config_tables.h"
#include "store/tables/contact_side_tables.h"
#include "store/tables/department_table.h"
#include "store/tables/emoji_table.h"
#include "store/tables/file_cache_table.h"
#include "store/tables/friend_tables.h"
#include "store/tables/group_application_table.h"
#include "store/tables/group_member_table.h"
#include "store/tables/group_table.h"
#include "store/tables/message_box_table.h"
#include "store/tables/message_side_tables.h"
#include "store/tables/message_table.h"
#include "store/tables/official_account_table.h"
#include "store/tables/org_user_table.h"
#include "store/tables/organization_table.h"
#include "store/tables/public_service_table.h"
#include "store/tables/transfer_subtask_table.h"
#include "store/tables/transfer_table.h"

namespace test {

template <class... Daos>
void bindTables() {
    (Daos::instance()->SetUser("1001", "all.db"), ...);
}

/// Puts every table into one file.
inline void bindAllTables() {
    using namespace KVNDB;
    bindTables<TqAimsgboxmsgsDao, TqApplyMessageDao, TqChatInfoDao, TqDepartmentDao, TqDeptadmininfoDao,
               TqEmojiExMessageDao, TqFiletransferrecordDao, TqFriendDao, TqFriendrequestDao, TqFtrsubtaskDao,
               TqGlobalconfigDao, TqGlobalconfigexDao, TqGroupDao, TqGroupMemberDao, TqImMessageDao,
               TqImmsgurlcontentrcDao, TqLocalfiledcacheDao, TqOfficialAccountDao, TqOrgUserDao, TqOrganizationDao,
               TqPublicServiceDao, TqReadMessageDao, TqSpecialAttentionDao, TqUserRemarkDao, TqUserconfigDao>();
}

} // namespace test
