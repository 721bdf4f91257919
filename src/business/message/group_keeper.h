#pragma once

#include "base/seam.h"

#include <cstdint>
#include <functional>

struct TQMessage;

/// What messaging asks of the code in groups/, which the constructor of CIMMessageBiz installs. It is called without
/// the rows' lock, so each operation may wait for the server.
class GroupKeeper : public Seam<GroupKeeper> {
public:
    // After each login, on the messaging queue: the first before the chats are synchronised, the others after that.
    // The first three ask the server at once, on any thread, and return what writes the answer, which is called on
    // the messaging queue in its turn: the calls of a synchronisation are made together and their answers written in
    // order.

    /// The write answers false only when the server reports no change.
    virtual std::function<bool()> RenewGroupInfos() {
        return [] { return false; };
    }
    virtual std::function<void()> GetUserOfflineUnreadData() {
        return [] {};
    }
    virtual std::function<void()> FetchGroupApplyMessageNotify() {
        return [] {};
    }
    virtual void DropDisabledGroupChats() {}

    /// Fetches and stores the group unless it is stored.
    virtual void EnsureGroupInfo(int64_t /*groupId*/) {}

    // In these two, the message's `msgType` is the notice's type and its `content` the packed record.

    /// Applies a pushed notice, on the messaging queue. One that is stored already, because a fetch of the chat's
    /// history came first, still changes the group, but adds nothing to the chat and tells the pages nothing.
    virtual void DispatchGroupNotice(TQMessage& /*message*/, bool /*isStored*/) {}
    /// For a notice from the chat's history, whose change the group's rows already show: only puts the tip into
    /// `content` and the record's JSON text into `originMsg`. False for one that leaves no message in the chat.
    virtual bool describeGroupNotice(TQMessage& /*message*/) { return false; }
};
