#include "business/message/groups/applications.h"

#include "base/field_list.h"
#include "base/log.h"
#include "base/sdk_localization.h"
#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_store.h"
#include "net/services/group_chat.h"
#include "store/settings/config_biz.h"
#include "store/tables/group_application_table.h"

using KVNDB::TqApplyMessage;

namespace groups {
namespace {

constexpr int kAccepted = 1;
constexpr int kDeleted = 2;
constexpr int kRejected = 3;

KVNDB::TqApplyMessageDao& applicationTable() {
    return *KVNDB::TqApplyMessageDao::instance();
}

int64_t GetLastApplyGContactsVersion() {
    return CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION);
}

void SetLastApplyGContactsVersion(int64_t version) {
    withRows([&] { CUserConfigBiz::instance()->setInt64(TQ_USER_KEY_LAST_APPLY_G_CONTACTS_VERSION, version); });
}

KVNDB::Row<TqApplyMessage> BuildApplyMessageRow(const KVNS::JoinGroupApplyInfo& application) {
    auto row = std::make_shared<TqApplyMessage>();
    // Who decided stays empty in a new row.
    Fields::copyFields<Fields::NotCopied<&TqApplyMessage::optUid, &TqApplyMessage::optName>>(*row, application);
    return row;
}

TQJoinGroupApplyInfo shownApplication(const TqApplyMessage& row) {
    TQJoinGroupApplyInfo shown;
    Fields::copyFields<Fields::NotCopied<&TQJoinGroupApplyInfo::createTime, &TQJoinGroupApplyInfo::optTime>>(shown,
                                                                                                             row);
    shown.groupIdText = std::to_string(row.groupId);
    shown.createTime = std::to_string(row.createTime);
    shown.optTime = std::to_string(row.optTime);
    return shown;
}

/// True when one of them is new.
bool replaceApplications(const std::vector<KVNS::JoinGroupApplyInfo>& applications) {
    std::map<std::pair<int64_t, std::string>, KVNDB::Row<TqApplyMessage>> unlisted;
    for (const auto& row : applicationTable().SelectWhere({}))
        unlisted[{row->groupId, row->uid}] = row;

    KVNDB::Rows<TqApplyMessage> added;
    for (const KVNS::JoinGroupApplyInfo& application : applications) {
        const auto stored = unlisted.extract({application.groupId, application.uid});
        if (!stored) {
            added.push_back(BuildApplyMessageRow(application));
            continue;
        }
        TqApplyMessage& row = *stored.mapped();
        row.status = application.status;
        row.createTime = application.createTime;
        row.orgId = application.orgId;
        row.role = application.role;
        row.msgReadStatus = false;
        applicationTable().Update(row.groupId, row.uid, row);
    }
    applicationTable().Insert(added);
    for (const auto& [key, row] : unlisted)
        applicationTable().DeleteByGroupAndUid(row->groupId, row->uid);
    return !added.empty();
}

/// Has the applications' chat show the latest one, or hides it.
void HandleJoinApply(bool hasNew) {
    if (!hasNew && !chatTable().SelectChatDisabled(kApplicationsChatId))
        return;
    CIMMessageBiz::editChat(kApplicationsChatId, [&](KVNDB::TqChatInfo& chat) {
        const auto latest = applicationTable().SelectWhere({"status!=? order by createTime desc limit 1", kDeleted});
        chat.chatName = chat.chatWithName;
        chat.isMute = true;
        if (hasNew)
            chat.unreadCount = 1;
        chat.isHidden = latest.empty();
        chat.lastUpdateTime = chat.modifyTopTime = latest.empty() ? 0 : latest[0]->createTime;
        chat.lastMsgSummary = latest.empty() ? std::string()
                                             : SDKLocalizationHelper::localize("ls_sdk_applytojoin%s%s",
                                                                               {latest[0]->name, latest[0]->groupName});
        return true;
    });
}

template <class Method>
Decision decide(const Method& method, int64_t groupId, const std::string& uid, int status) {
    int64_t unused = 0;
    const int code = method(groupId, uid, unused);
    LOG_DEBUG("{} iret:{}", method.name, code);
    if (code != 0) {
        LOG_ERROR("{} failed --ret({})--", method.name, code);
        return {code};
    }
    return {0, writeRows([&] { return applicationTable().UpdateStatus(groupId, uid, KVNDB::ApplyStatus{status}); })};
}

} // namespace

void FetchGroupApplyMessageNotify() {
    askApplications()();
}

std::function<void()> askApplications() {
    int64_t version = 0;
    std::vector<KVNS::JoinGroupApplyInfo> applications;
    if (const int code =
            GroupChatClient::get()->checkJoinApply(GetLastApplyGContactsVersion(), version, applications)) {
        LOG_ERROR("FetchGroupApplyMessageNotify ------ checkJoinApply failed --ret({})--", code);
        return [] {};
    }
    return [version, applications = std::move(applications)] {
        bool hasNew = false;
        withRows([&] { hasNew = replaceApplications(applications); });
        HandleJoinApply(hasNew);
        SetLastApplyGContactsVersion(version);
    };
}

ListPage<TQJoinGroupApplyInfo> GetApplyJoinGroupMessageList(int64_t createTime, int count, bool forward) {
    FetchGroupApplyMessageNotify();
    KVNDB::Where where{"status!=?", kDeleted};
    if (forward)
        where.append(" and createTime>? order by createTime", createTime);
    else
        where.append(" and createTime<? order by createTime desc", createTime > 0 ? createTime : INT64_MAX);

    ListPage<TQJoinGroupApplyInfo> page;
    for (const auto& row : applicationTable().SelectWhere(where)) {
        page.hasMore = count > 0 && std::ssize(page.items) == count;
        if (page.hasMore)
            break;
        page.items.push_back(shownApplication(*row));
    }
    if (forward)
        std::ranges::reverse(page.items);
    return page;
}

bool MarkGroupApplyReadStatus(const std::string& uid, int64_t groupId, bool readStatus) {
    return writeRows([&] {
        return applicationTable().SelectReadStatus(groupId, uid) &&
               applicationTable().UpdateReadStatus(groupId, uid, KVNDB::ReadStatus{readStatus});
    });
}

Decision passJoinApply(int64_t groupId, const std::string& uid, const std::string& name) {
    const Decision decision = decide(GroupChatClient::passJoinApply, groupId, uid, kAccepted);
    if (decision.code == 0)
        SaveGroupMembers(groupId, {{.userId = uid, .userName = name, .isActivate = true, .role = 0}});
    return decision;
}

Decision rejectJoinApply(int64_t groupId, const std::string& uid) {
    return decide(GroupChatClient::rejectJoinApply, groupId, uid, kRejected);
}

Decision delJoinApply(int64_t groupId, const std::string& uid) {
    const Decision decision = decide(GroupChatClient::delJoinApply, groupId, uid, kDeleted);
    if (decision.code == 0)
        HandleJoinApply(false);
    return decision;
}

} // namespace groups
