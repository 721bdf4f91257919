#include "business/message/groups/keeper.h"

#include "business/message/group_keeper.h"
#include "business/message/groups/applications.h"
#include "business/message/groups/group_store.h"
#include "business/message/groups/group_sync.h"
#include "business/message/groups/notice_dispatcher.h"
#include "business/message/groups/notice_texts.h"
#include "business/records/message.h"

namespace groups {
namespace {

class Keeper final : public GroupKeeper {
    std::function<bool()> RenewGroupInfos() override { return groups::RenewGroupInfos(); }
    std::function<void()> GetUserOfflineUnreadData() override { return groups::GetUserOfflineUnreadData(); }
    std::function<void()> FetchGroupApplyMessageNotify() override { return groups::askApplications(); }
    void DropDisabledGroupChats() override { groups::DropDisabledGroupChats(); }
    void EnsureGroupInfo(int64_t groupId) override { groups::EnsureGroupInfo(groupId); }
    void DispatchGroupNotice(TQMessage& message, bool isStored) override {
        groups::DispatchGroupNotice(message, isStored);
    }

    bool describeGroupNotice(TQMessage& message) override {
        const std::optional<NoticeText> text = MakeGroupNotifyTip(message);
        if (!text || text->tip.empty())
            return false;
        message.content = text->tip;
        message.originMsg = text->detail;
        return true;
    }
};

} // namespace

void installKeeper() {
    // Never destroyed, since pool threads may outlive main().
    static Keeper* const keeper = new Keeper;
    GroupKeeper::install(keeper);
}

} // namespace groups
