#include "net/lorq/core_services.h"
#include "net/services/directory.h"
#include "net/services/group_chat.h"
#include "net/services/login.h"
#include "net/services/single_chat.h"
#include "tests/net/services/inbox.h"
#include "tests/support/rpc_session.h"
#include "tests/support/wire_vectors.h"

using namespace test;

namespace {

/// Runs the action on the stub that the vector names.
template <class Action>
void withMethod(const Json& vector, Action action) {
    const auto tryEach = [&](const auto&... methods) {
        return (
            (vector["service"] == methods.kService && vector["method"] == methods.name && (action(methods), true)) ||
            ...);
    };
    EXPECT_TRUE(tryEach(IMAllotClient::getLoginServer, IMLoginClient::uidTokenLoginAi, SingleChatClient::sendMsg,
                        GroupChatClient::sendMsg, ContactsClient::checkVer, ContactsClient::getUsersSegment))
        << "no stub is listed for this vector";
}

template <Lorq::ServiceName kService, class... Parameters>
int resultOf(const Lorq::RemoteMethod<kService, int(Parameters...)>& method, const std::string& answer) {
    std::tuple<std::remove_cvref_t<Parameters>...> values;
    return std::apply([&](auto&... all) { return method.readAnswer(answer, all...); }, values);
}

template <class Record>
void checkContent(const Json& vector) {
    Record expected;
    assign(expected, vector["type"], vector["value"]);
    EXPECT_EQ(toHex(Lorq::pack(expected)), vector["hex"]);
    const auto read = Lorq::unpack<Record>(fromHex(vector["hex"]));
    ASSERT_TRUE(read);
    EXPECT_TRUE(Lorq::fieldsOf(*read) == Lorq::fieldsOf(expected));
}

/// The vector gives the push's fields, which for a single chat leave out the group.
template <class Push>
void checkMessage(const KVNS::PushedMessage& actual, const Json& vector) {
    Push expected;
    assign(expected, vector["type"], vector["value"]);
    EXPECT_EQ(Lorq::fieldsOf(actual), Lorq::fieldsOf(static_cast<const KVNS::PushedMessage&>(expected)));
}

TEST(WireVectors, ContentRecords) {
    const std::map<std::string, void (*)(const Json&)> checks{{"ChatMsgBody", checkContent<KVNS::ChatMsgBody>},
                                                              {"ReadReceiptBody", checkContent<KVNS::ReadReceiptBody>}};
    forEachVector("content_records", [&](const Json& vector) { checks.at(vector["record"])(vector); });
}

TEST(WireVectors, Calls) {
    forEachVector("calls", [](const Json& vector) {
        withMethod(vector, [&](const auto& method) { checkCall(method, vector); });
    });
}

TEST(WireVectors, AnswerResults) {
    forEachVector("answer_results", [](const Json& vector) {
        withMethod(vector,
                   [&](const auto& method) { EXPECT_EQ(resultOf(method, fromHex(vector["hex"])), vector["result"]); });
    });
}

TEST(WireVectors, PushesArriveOnceWithOneReceiptAndMalformedOnesNotAtAll) {
    sandbox::RpcServer& server = (new RpcSession)->server;
    const Inbox& inbox = *new Inbox;
    std::string echo;
    ASSERT_EQ(EchoClient::echo("connected", echo), 0);

    const auto push = [&](const Json& vector) {
        const std::string payload = payloadOf(fromHex(vector["frame_hex"]), cipherOf(vector["cipher"]).get());
        EXPECT_EQ(toHex(payload), vector["hex"]);
        server.pushPayload(server.kEveryPeer, vector["service"], vector["method"], payload);
    };
    // The malformed ones go first, so that the counts below would show them.
    forEachVector("pushes", [&](const Json& vector) {
        if (vector["value"].is_null())
            push(vector);
    });

    size_t messages = 0;
    size_t kicks = 0;
    forEachVector("pushes", [&](const Json& vector) {
        if (vector["value"].is_null())
            return;
        push(vector);
        if (vector["service"] == "SC") {
            ++kicks;
            ASSERT_EVENTUALLY(inbox.kicks().size() == kicks);
            EXPECT_EQ(inbox.kicks().back(), vector["value"].front());
            return;
        }
        ++messages;
        ASSERT_EVENTUALLY(server.calls("sendMsg").size() >= messages);
        ASSERT_EQ(inbox.messages().size(), messages);
        if (vector["service"] == "GroupChat")
            checkMessage<KVNS::PushedMessage>(inbox.messages().back(), vector);
        else
            checkMessage<KVNS::SingleChatPush>(inbox.messages().back(), vector);
        EXPECT_EQ(server.calls("sendMsg").back().service, vector["service"]);
        EXPECT_EQ(toHex(server.calls("sendMsg").back().payload), vector["receipt_hex"]);
    });

    // Requests leave in order, so any further receipt has arrived before this answer.
    ASSERT_EQ(EchoClient::echo("done", echo), 0);
    EXPECT_EQ(server.calls("sendMsg").size(), messages);
}

} // namespace
