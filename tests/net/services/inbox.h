#pragma once

#include "net/services/chat_pushes.h"

#include <mutex>

namespace test {

/// Collects what is pushed to this process, and answers each message as messaging does. Its handlers stay registered,
/// so it is made with new and never deleted.
class Inbox final : CGroupChatNotifyInterface, CSingleChatNotifyInterface, KVNS::SCInterface {
public:
    std::vector<KVNS::PushedMessage> messages() const { return copyOf(messages_); }
    std::vector<int32_t> kicks() const { return copyOf(kicks_); }

private:
    void onGroupMsg(const KVNS::PushedMessage& message) override {
        add(messages_, message);
        KVNS::sendGroupReceipt(message);
    }
    void onSingleMsg(const KVNS::PushedMessage& message) override {
        add(messages_, message);
        KVNS::sendSingleReceipt(message);
    }
    void forceDisconnect(int32_t type) override { add(kicks_, type); }
    void renewLoginSession(int32_t, const std::string&) override {}
    void logoff() override {}

    template <class Item>
    void add(std::vector<Item>& list, const Item& item) {
        const std::lock_guard lock(mutex_);
        list.push_back(item);
    }

    template <class Item>
    std::vector<Item> copyOf(const std::vector<Item>& list) const {
        const std::lock_guard lock(mutex_);
        return list;
    }

    mutable std::mutex mutex_;
    std::vector<KVNS::PushedMessage> messages_;
    std::vector<int32_t> kicks_;
    KVNS::GroupChatImpl group_{*this};
    KVNS::SingleChatImpl single_{*this};
};

} // namespace test
