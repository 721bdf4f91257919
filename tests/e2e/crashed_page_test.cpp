// The renderer of a page dies under the user, as the system's memory killer or a fault in the browser would have it:
// the page comes back where it was, and its bridge works again.

#include "tests/support/agent.h"
#include "tests/support/client/client.h"
#include "tests/support/test.h"

#include <csignal>

using nlohmann::json;
using sandbox::kAdministrator;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::Client;
using test::PageReader;

namespace {

constexpr char kColleagueName[] = "王磊";
constexpr char kAgentPage[] = "/ai-agent-new/share.html";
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
