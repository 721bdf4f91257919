#include "base/app_msg.h"
#include "base/local_socket.h"
#include "base/processes.h"
#include "base/single_app.h"
#include "tests/support/child_process.h"
#include "tests/support/test.h"

#include <QLocalSocket>
#include <QSignalSpy>

using test::builtPath;
using test::ChildProcess;

TEST(SingleApp, EverySecondStartWakesTheFirst) {
    ASSERT_EQ(SingleApp::instance()->claim(), SingleApp::Claim::First);
    const QSignalSpy woken(SingleApp::instance(), &SingleApp::newInstanceCreated);
    for (int start = 1; start <= 50; ++start) {
        ChildProcess second(builtPath("base_peer"), {"claim"});
        ASSERT_EQ(second.nextLine(), "second");
        ASSERT_EVENTUALLY(woken.size() == start);
    }
}

TEST(SingleApp, AStartAfterAKillSucceeds) {
    ChildProcess first(builtPath("base_peer"), {"claim"});
    ASSERT_EQ(first.nextLine(), "first");

    std::vector<qint64> children;
    std::vector<qint64> others;
    ASSERT_TRUE(findProcessesByName({"base_peer"}, children, others));
    ASSERT_THAT(children, testing::ElementsAre(first.processId()));
    killProcessTrees(children);
    ASSERT_TRUE(first.waitForFinished());

    EXPECT_EQ(SingleApp::instance()->claim(), SingleApp::Claim::First);
}

TEST(MessageFraming, ReadsFramesInAnyPieces) {
    const QByteArray payload(300, 'x');
    EXPECT_EQ(frameMessage(payload).left(3), "\xac\x02x");

    MessageReader reader;
    QByteArrayList messages;
    for (const char byte : QByteArray(frameMessage(payload) + frameMessage({}) + frameMessage("end"))) {
        reader.append(QByteArray(1, byte));
        while (const auto message = reader.take())
            messages << *message;
    }
    EXPECT_EQ(messages, (QByteArrayList{payload, "", "end"}));
}

TEST(ToolsChannel, ServesAPeerAfterOthersBrokeOffMidFrame) {
    AppMsgHelper* channel = AppMsgHelper::instance();
    const QSignalSpy listening(channel, &AppMsgHelper::listening);
    const QSignalSpy gone(channel, &AppMsgHelper::peerDisconnected);
    const QSignalSpy received(channel, &AppMsgHelper::hasMsg);
    channel->start("tools");
    ASSERT_EVENTUALLY(!listening.isEmpty());

    const ChildProcess killed(builtPath("base_peer"), {"die-mid-frame", "tools"});
    ASSERT_EVENTUALLY(gone.size() == 1);
    QLocalSocket peer;
    for (const char* impossibleLength : {"\xff\xff\xff\xff\x0f", "\x80\x80\x80\x80\x80"}) {
        ASSERT_TRUE(connectToLocalName(peer, "tools"));
        peer.write(impossibleLength);
        ASSERT_EVENTUALLY(peer.state() == QLocalSocket::UnconnectedState);
    }
    ASSERT_EVENTUALLY(gone.size() == 3);

    ChildProcess tools(builtPath("base_peer"), {"echo", "tools"});
    ASSERT_EVENTUALLY(channel->hasPeer());
    const QByteArrayList messages{"一", test::randomBytes(4 << 20).toBase64(), "two", "three"};
    for (const QByteArray& message : messages)
        channel->sendMsg(message);
    ASSERT_EVENTUALLY(received.size() == messages.size());
    for (int index = 0; index < messages.size(); ++index)
        EXPECT_EQ(received[index][0].toByteArray(), messages[index]);

    channel->quit();
    ASSERT_TRUE(tools.waitForFinished());
    EXPECT_EQ(tools.exitCode(), 0);
}
