#pragma once

#include "net/services/push_interfaces.h"

// Messaging implements these three. It answers each chat message with a delivery receipt, whatever its kind.

class CGroupChatNotifyInterface {
public:
    virtual void onGroupMsg(const KVNS::PushedMessage& message) = 0;

protected:
    ~CGroupChatNotifyInterface() = default;
};

class CSingleChatNotifyInterface {
public:
    virtual void onSingleMsg(const KVNS::PushedMessage& message) = 0;

protected:
    ~CSingleChatNotifyInterface() = default;
};

class CWorkCircleNotifyInterface {
public:
    virtual void onWorkCircleMsg(int64_t, int64_t, int32_t, const std::string&, const std::string&,
                                 const std::string&) {}

protected:
    ~CWorkCircleNotifyInterface() = default;
};

namespace KVNS {

/// Hands each group message on.
class GroupChatImpl final : public GroupChatInterface {
public:
    explicit GroupChatImpl(CGroupChatNotifyInterface& notify) : notify_(notify) {}

    void notifyMsg(const PushedMessage& message) override { notify_.onGroupMsg(message); }

private:
    CGroupChatNotifyInterface& notify_;
};

/// The same for single chats. Nothing shows that a peer is typing.
class SingleChatImpl final : public SingleChatInterface {
public:
    explicit SingleChatImpl(CSingleChatNotifyInterface& notify) : notify_(notify) {}

    void sendInputStatus(const std::string&, int32_t) override {}
    void notifyInputStatus(const std::string&, int32_t) override {}
    void notifyMsg(const PushedMessage& message) override { notify_.onSingleMsg(message); }

private:
    CSingleChatNotifyInterface& notify_;
};

/// Takes the work circle's pushes, for which this client has no use.
class WorkCircleImpl final : public WorkCircleInterface {
public:
    void notifyMsg(int64_t, int64_t, int32_t) override {}
    void notifyWebMsg(int64_t, int64_t, int32_t, const std::string&, const std::string&, const std::string&) override {}
};

// The delivery receipt of a pushed message, through the service that pushed it. It is only queued, and its result is
// not looked at: a receipt that is lost is not sent again.

void sendGroupReceipt(const PushedMessage& message);
void sendSingleReceipt(const PushedMessage& message);

} // namespace KVNS
