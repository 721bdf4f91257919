// services_peer PORT UID TOKEN PEER GROUP: logs in, and sends one text to the peer and one to the group.

#include "net/services/group_chat.h"
#include "tests/net/services/token_session.h"

int main(int, char** argv) {
    test::connectTo(std::stoi(argv[1]));
    int64_t msgId = 0;
    int64_t time = 0;
    int32_t unread = 0;
    const bool failed = test::tokenLogin(argv[2], argv[3]) != 0 ||
                        SingleChatClient::sendMsg(argv[4], KVNS::MsgKind::kChat, test::textBody(1, "to you"), true,
                                                  false, msgId, time) != 0 ||
                        GroupChatClient::sendMsg(std::stoll(argv[5]), KVNS::MsgKind::kChat, test::textBody(2, "to all"),
                                                 true, false, {}, msgId, time, unread) != 0;
    std::_Exit(failed);
}
