#pragma once

#include "net/services/push_interfaces.h"

// Messaging implements these three.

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

/// Hands each group message on, and answers it with a delivery receipt, whatever its kind.
class GroupChatImpl final : public GroupChatInterface {
public:
    explicit GroupChatImpl(CGroupChatNotifyInterface& notify) : notify_(notify) {}

    void notifyMsg(const PushedMessage& message) override;

private:
    CGroupChatNotifyInterface& notify_;
};

/// The same for single chats. Nothing shows that a peer is typing.
class SingleChatImpl final : public SingleChatInterface {
public:
    explicit SingleChatImpl(CSingleChatNotifyInterface& notify) : notify_(notify) {}

    void sendInputStatus(const std::string&, int32_t) override {}
    void notifyInputStatus(const std::string&, int32_t) override {}
    void notifyMsg(const PushedMessage& message) override;

private:
    CSingleChatNotifyInterface& notify_;
};

/// Takes the work circle's pushes, for which this client has no use.
class WorkCircleImpl final : public WorkCircleInterface {
public:
    void notifyMsg(int64_t, int64_t, int32_t) override {}
    void notifyWebMsg(int64_t, int64_t, int32_t, const std::string&, const std::string&, const std::string&) override {}
};

} // namespace KVNS
