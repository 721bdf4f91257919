#pragma once

#include "business/message/server_messages.h"

class CIMMessageBiz;

/// Takes the server's chat pushes off the connection's threads, and applies each on the messaging queue.
class Inbox final : public CSingleChatNotifyInterface, public CGroupChatNotifyInterface {
public:
    explicit Inbox(CIMMessageBiz& biz) : biz_(biz) {}

    void onSingleMsg(const KVNS::PushedMessage& message) override;
    void onGroupMsg(const KVNS::PushedMessage& message) override;

private:
    void enqueue(const KVNS::PushedMessage& message);

    CIMMessageBiz& biz_;
    KVNS::SingleChatImpl singleChat_{*this};
    KVNS::GroupChatImpl groupChat_{*this};
    KVNS::WorkCircleImpl workCircle_;
};

/// Applies a record as news: unless it is known, a message counts as unread and the pages hear of it.
void receiveRecord(const Envelope& record);
/// The same for a chat message of that chat: a record of a single chat that the user wrote does not name the chat.
void receiveMessage(const ChatAddress& chat, const Envelope& record);
