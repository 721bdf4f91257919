#pragma once

#include "business/message/groups/group_basics.h"
#include "business/message/groups/group_operations.h"
#include "business/message/groups/group_store.h"
#include "tests/business/message/messaging_fixture.h"

using sandbox::kAdministrator;
using sandbox::RpcFault;

/// The user is 李娜. "Team" belongs to 王磊, and 张伟 is in it too.
class Groups : public Messaging {
protected:
    static constexpr int kRefused = 612;

    static KVNDB::TqGroup row(int64_t id) {
        const auto stored = groupTable().SelectByGroupId(id);
        return stored ? *stored : KVNDB::TqGroup();
    }
    KVNDB::TqGroup row() const { return row(groupId); }

    KVNDB::TqGroupMember member(const std::string& uid) const {
        const auto stored = memberTable().SelectByGroupIdAndUserId(groupId, uid);
        return stored ? *stored : KVNDB::TqGroupMember();
    }

    static Texts memberIds(int64_t id) {
        return groups::userIdsOf(groups::selectMembers({"groupId=? order by id", id}));
    }

    /// As the server would push it, though nothing changes there. Gives its id.
    /// A notice as the server sends it, unless another kind of record carries it.
    int64_t pushNotice(int type, const std::string& record, int64_t ageMs = 0, int kind = KVNS::MsgKind::kNotice) {
        sandbox::Message message{.fromId = kColleague,
                                 .kind = kind,
                                 .content = Lorq::pack(KVNS::ChatMsgBody{.type = type, .content = record})};
        message.id = platform.world()->tick();
        // Ahead of the client's reading of the clock, with which it has stamped the group.
        message.sendTime = platform.world()->now() + 10'000 - ageMs;
        push(group, {message});
        return message.id;
    }

    void refuseNext(const char* method, int times = 1) {
        platform.rpc().failNext(method, RpcFault::refusal(kRefused), times);
    }

    sandbox::Group& team() { return platform.world()->groups.at(groupId); }
};
