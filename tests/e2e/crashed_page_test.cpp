// The renderer of a page dies under the user, as the system's memory killer or a fault in the browser would have it:
// the page comes back where it was, and its bridge works again.

#include "tests/support/agent.h"
#include "tests/support/client/client.h"
#include "tests/support/test.h"

#include <csignal>
#include <functional>

using nlohmann::json;
using sandbox::kAdministrator;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::Client;
using test::PageReader;

namespace {

constexpr char kColleagueName[] = "王磊";
constexpr char kAgentPage[] = "/ai-agent-new/share.html";
/// What a message's state is once the server has it.
constexpr int kSent = 1;
/// More than the client loads a page again for within a minute.
constexpr int kCrashesToGiveUp = 4;

class CrashedPage : public testing::Test {
protected:
    void SetUp() override {
        // The administrator's chat is the newer, and so the one that the page opens first.
        post(kColleague, "hello");
        post(kAdministrator, "see you");
        client.start();
        client.signIn();
    }

    void post(const char* from, const std::string& text) {
        const auto board = platform.switchboard();
        board->post(board->world.singleChat(kEmployee, from), sandbox::textMessage(board->world, from, text));
    }

    /// Null while the page cannot answer.
    static json shown(PageReader& page, const QString& expression) {
        try {
            return page.evaluate(expression);
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    json openChat() { return shown(client.page(), "document.getElementById('chat-name').textContent"); }
    json currentTab() { return shown(client.page(), "document.querySelector('#tabs .current').dataset.tab"); }
    json chatListHas(const std::string& text) {
        return shown(client.page(), QString("document.getElementById('chat-list').textContent.includes(%1)")
                                        .arg(QString::fromStdString(json(text).dump())));
    }

    void killRenderer(PageReader& page) {
        const qint64 renderer = client.rendererOf(page);
        ASSERT_EQ(::kill(static_cast<pid_t>(renderer), SIGKILL), 0);
        ASSERT_EVENTUALLY(!test::isAlive(renderer));
    }

    void expectNoAnswerReachesTheNextDocument(const std::function<void()>& replacePage);

    sandbox::Sandbox platform;
    Client client{platform};
};

TEST_F(CrashedPage, TheMainPageComesBackWithItsTabAndChat) {
    ASSERT_EVENTUALLY(chatListHas("hello") == true);
    client.click(QString("[...document.querySelectorAll('#chat-list li')].find((row) => "
                         "row.querySelector('.lines span').textContent === '%1')")
                     .arg(kColleagueName));
    ASSERT_EVENTUALLY(openChat() == kColleagueName);
    client.click("document.querySelector('[data-tab=directory]')");
    ASSERT_EVENTUALLY(currentTab() == "directory");

    killRenderer(client.page());
    EXPECT_EVENTUALLY(currentTab() == "directory" && openChat() == kColleagueName);
    // Events reach the page again, and its calls are answered.
    post(kColleague, "after the crash");
    EXPECT_EVENTUALLY(chatListHas("after the crash") == true);
    client.saveScreen("crashed-page-back");
}

TEST_F(CrashedPage, TheAgentPageComesBackAndIsAnswered) {
    const std::unique_ptr<PageReader> agentPage = client.readPage(kAgentPage);
    const QString answered =
        "import(new URL('js/bridge.js', location.href).href).then(({ call }) => call('chat', 'getSessionList'))"
        ".then((chats) => chats.length)";
    ASSERT_EVENTUALLY(shown(*agentPage, answered) == 2);

    killRenderer(*agentPage);
    EXPECT_EVENTUALLY(shown(*agentPage, answered) == 2);
    // The main page has a renderer of its own.
    EXPECT_EQ(openChat(), "张伟");
}

/// A send is on its way when the page is replaced: no answer to it may reach the next document, which numbers its
/// calls afresh.
void CrashedPage::expectNoAnswerReachesTheNextDocument(const std::function<void()>& replacePage) {
    constexpr char kText[] = "sent just before the page went";
    constexpr auto kSlowAnswer = std::chrono::seconds(6);
    platform.rpc().intercept([&](const sandbox::RpcCall& call) {
        return call.method == "sendMsg" ? sandbox::RpcFault{.delay = kSlowAnswer} : sandbox::RpcFault();
    });
    ASSERT_EVENTUALLY(openChat() == "张伟");
    const QString bridge = "import(new URL('js/bridge.js', location.href).href)";
    const json message{{"chatId", std::string("u") + kColleague},
                       {"needFeedBack", true},
                       {"message", {{"seqId", "4343"}, {"type", 1}, {"message", kText}, {"extdata", ""}}}};
    client.page().evaluate(QString("%1.then(({ call }) => call('chat', 'sendMessage', %2)), 0")
                               .arg(bridge, QString::fromStdString(message.dump())));
    ASSERT_EVENTUALLY(!platform.rpc().calls("sendMsg").empty());
    replacePage();

    // Every answer that the page in its place is handed, from before the slow one is given.
    // After the bridge's module has run in the new document, or it would put its own handler back over the recorder.
    const QString record = bridge +
                           ".then(() => { const onCallback = window.onCallback; window.answers = []; "
                           "window.onCallback = (id, error, result) => { "
                           "window.answers.push(decodeURIComponent(result)); onCallback(id, error, result); }; "
                           "return true; })";
    ASSERT_EVENTUALLY(openChat().is_string() && shown(client.page(), record) == true);
    // The client stores the send's outcome just before it answers.
    const auto stateShown = [&] {
        const json list = shown(client.page(), bridge + QString(".then(({ call }) => call('chat', "
                                                                "'getMessageListByChatId', { chatId: 'u%1', count: 20, "
                                                                "onlyLocalMsg: true }))")
                                                            .arg(kColleague));
        for (const json& stored : list.is_object() ? list.at("data").value("msgList", json::array()) : json::array()) {
            if (stored.value("content", "") == kText)
                return stored.value("msgState", 0);
        }
        return 0;
    };
    ASSERT_EVENTUALLY(stateShown() == kSent);
    // The page asks again for what it shows, and is answered after the slow answer has been given.
    ASSERT_EVENTUALLY(shown(client.page(), bridge + ".then(({ call }) => call('chat', 'getSessionList'))"
                                                    ".then((chats) => chats.length)") == 2);
    const json answers = shown(client.page(), "window.answers");
    // The answers to its own calls at least.
    ASSERT_TRUE(answers.is_array() && !answers.empty()) << answers;
    for (const json& answer : answers) {
        const json result = json::parse(answer.get<std::string>(), nullptr, false);
        EXPECT_FALSE(result.is_object() && result.contains("data") && result.at("data").contains("sendTime"))
            << "the former page's answer reached its successor: " << answer;
    }
}

TEST_F(CrashedPage, AnAnswerToTheDeadPageIsNotHandedToTheOneInItsPlace) {
    expectNoAnswerReachesTheNextDocument([&] { killRenderer(client.page()); });
}

TEST_F(CrashedPage, AnAnswerToAPageThatWasLeftIsNotHandedToTheNextOne) {
    // The same address at the same origin, as a reload by the user or by the page itself.
    expectNoAnswerReachesTheNextDocument([&] { client.page().evaluate("setTimeout(() => location.reload(), 0), 0"); });
}

TEST_F(CrashedPage, APageThatKeepsDyingIsNoLongerLoadedAgain) {
    for (int crash = 1; crash < kCrashesToGiveUp; ++crash) {
        killRenderer(client.page());
        ASSERT_EVENTUALLY(openChat() == "张伟") << "after crash " << crash;
    }
    killRenderer(client.page());
    EXPECT_EVENTUALLY(client.log().contains("the page is not loaded again"));
    client.saveScreen("crashed-page-given-up");
    EXPECT_EQ(client.log().count("the page is loaded again"), kCrashesToGiveUp - 1);
}

} // namespace
