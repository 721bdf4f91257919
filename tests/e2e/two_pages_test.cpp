// Two real executables, each on a display of its own, whose users talk through the sandbox's page. Input goes in
// through the X server; what the pages show is read from them and held against what the sandbox knows.

#include "tests/support/client/client.h"
#include "tests/support/test.h"

#include <ranges>

using nlohmann::json;
using sandbox::kAdministrator;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::Client;

namespace {

constexpr char kAnn[] = "李娜";
constexpr char kBob[] = "王磊";
constexpr char kAdmin[] = "张伟";
constexpr char kTeam[] = "Team";

/// A JavaScript text literal.
QString literal(const std::string& text) {
    return QString::fromStdString(json(text).dump());
}

QString rowOfChat(const std::string& name) {
    return QString("[...document.querySelectorAll('#chat-list li, #directory-list li')].find((row) => "
                   "row.querySelector('.lines span').textContent === %1)")
        .arg(literal(name));
}

QString rowOfMessage(const std::string& text) {
    return QString("[...document.querySelectorAll('#messages .message')].find((row) => "
                   "row.querySelector('.bubble').textContent === %1)")
        .arg(literal(text));
}

QString buttonIn(const QString& row, const std::string& label) {
    return QString("[...(%1).querySelectorAll('button')].find((button) => button.textContent === %2)")
        .arg(row, literal(label));
}

class TwoPages : public testing::Test {
protected:
    struct Side {
        Client& client;
        const char* uid;
    };

    void SetUp() override {
        const auto board = platform.switchboard();
        board->post(elsewhere, sandbox::textMessage(board->world, kAdministrator, "see you"));
        board->post(team, sandbox::textMessage(board->world, kAdministrator, "welcome"));
    }

    void signIn() {
        for (Client* client : {&annClient, &bobClient}) {
            client->start();
            client->signIn(client == &annClient ? kEmployee : kColleague);
        }
    }

    /// What the chat list shows as a chat's unread count: -1 without a row, 0 without a badge.
    int shownUnread(Client& client, const std::string& name) {
        return client.page()
            .evaluate(QString("(() => { const row = %1; return row ? Number(row.querySelector('.badge')?.textContent "
                              "?? 0) : -1; })()")
                          .arg(rowOfChat(name)))
            .get<int>();
    }

    int serverUnread(sandbox::Chat& chat, const std::string& uid) {
        const auto world = platform.world();
        return chat.unreadCount(uid);
    }

    /// The texts that the sandbox still gives the user from the chat, oldest first: what a page that fetches the
    /// history again, or another device, would show.
    std::vector<std::string> serverTexts(sandbox::Chat& chat, const std::string& uid) {
        const auto world = platform.world();
        std::vector<std::string> texts;
        const std::vector<const sandbox::Message*> visible = chat.visibleTo(uid);
        for (auto entry = visible.rbegin(); entry != visible.rend(); ++entry) {
            const sandbox::Message* message = *entry;
            const auto body = Lorq::unpack<KVNS::ChatMsgBody>(message->content);
            if (message->kind == KVNS::MsgKind::kChat && body && body->type == KVNS::ContentType::kText)
                texts.push_back(body->content);
        }
        return texts;
    }

    /// Until the page and the sandbox both say so.
    void expectUnread(const Side& side, const std::string& name, sandbox::Chat& chat, int count) {
        EXPECT_EVENTUALLY(shownUnread(side.client, name) == count && serverUnread(chat, side.uid) == count)
            << side.uid << " in " << name << ": the page shows " << shownUnread(side.client, name)
            << ", the sandbox has " << serverUnread(chat, side.uid);
    }
    /// Bob's count in the chat of the conversation; Ann has nothing unread there, and Bob nothing elsewhere.
    void expectUnread(int count) {
        expectUnread(bob, talk.bobSees, *talk.chat, count);
        expectUnread(ann, talk.annSees, *talk.chat, 0);
        expectUnread(bob, kAdmin, elsewhere, 0);
    }

    /// The texts of the open chat, tips included, from the top.
    std::vector<std::string> shownTexts(Client& client) {
        return client.page().evaluate("[...document.querySelectorAll('#messages > li')].map((row) => "
                                      "(row.querySelector('.bubble') ?? row).textContent)");
    }
    bool shows(Client& client, const std::string& text) { return std::ranges::count(shownTexts(client), text) > 0; }

    /// The line above a message: its sender, or for one's own the read mark, and then the time.
    std::string captionOf(Client& client, const std::string& text) {
        const json caption = client.page().evaluate(
            QString("(() => { const row = %1; return row ? row.querySelector('.caption').textContent : ''; })()")
                .arg(rowOfMessage(text)));
        return caption.get<std::string>();
    }
    std::string reactionsTo(Client& client, const std::string& text) {
        return client.page()
            .evaluate(QString("%1?.querySelector('.reactions')?.textContent ?? ''").arg(rowOfMessage(text)))
            .get<std::string>();
    }

    void open(Client& client, const std::string& name) {
        client.click(rowOfChat(name));
        ASSERT_EVENTUALLY(client.page().evaluate("document.getElementById('chat-name').textContent") == name);
    }
    void write(Client& client, const std::string& text) {
        client.click("document.getElementById('composer')");
        client.xdotool({"type", "--delay", "20", QString::fromStdString(text)});
        client.xdotool({"key", "Return"});
        // Only a sent message can be revoked.
        ASSERT_EVENTUALLY(shows(client, text) && !captionOf(client, text).starts_with("发送中"));
    }
    void press(Client& client, const std::string& text, const std::string& label) {
        client.click(buttonIn(rowOfMessage(text), label));
    }
    void pressTab(Client& client, const char* tab) {
        client.click(QString("document.querySelector('[data-tab=%1]')").arg(tab));
    }

    size_t favouritesOf(const std::string& uid) { return platform.world()->accounts.at(uid).favourites.size(); }
    std::vector<std::string> shownFavourites(Client& client) {
        return client.page().evaluate("[...document.querySelectorAll('#favourite-list small')]"
                                      ".filter((line) => line.parentNode.className === 'lines')"
                                      ".map((line) => line.textContent)");
    }

    /// Ann writes to Bob while he looks at another chat, and he reads, reacts in a group, sees her revoke one,
    /// deletes one, keeps one among his favourites for a while and clears the chat. Both go by the names that their
    /// pages show.
    void converse(sandbox::Chat& chat, const std::string& annSees, const std::string& bobSees) {
        talk = {&chat, annSees, bobSees};
        const bool isGroup = chat.groupId != 0;
        open(bobClient, kAdmin);
        write(annClient, "one");
        write(annClient, "two");
        expectUnread(2);
        EXPECT_TRUE(captionOf(annClient, "one").starts_with(isGroup ? "2 人未读" : "未读"));

        // Reading sends the receipts, which change the read marks on Ann's page.
        open(bobClient, bobSees);
        expectUnread(0);
        EXPECT_EVENTUALLY(captionOf(annClient, "two").starts_with(isGroup ? "1 人未读" : "已读"));
        EXPECT_EVENTUALLY(captionOf(annClient, "one").starts_with(isGroup ? "1 人未读" : "已读"));

        if (isGroup) {
            press(bobClient, "one", "赞");
            EXPECT_EVENTUALLY(reactionsTo(annClient, "one") == "赞 王磊");
            EXPECT_EVENTUALLY(reactionsTo(bobClient, "one") == "赞 王磊");
            annClient.saveScreen("two-pages-reaction");
            press(bobClient, "one", "取消赞");
            EXPECT_EVENTUALLY(reactionsTo(annClient, "one").empty());
            EXPECT_EVENTUALLY(reactionsTo(bobClient, "one").empty());
            expectUnread(0);
        }

        // A revoked message no longer counts as unread.
        open(bobClient, kAdmin);
        write(annClient, "three");
        expectUnread(1);
        press(annClient, "three", "撤回");
        EXPECT_EVENTUALLY(shows(annClient, "你撤回了一条消息") && !shows(annClient, "three"));
        expectUnread(0);
        open(bobClient, bobSees);
        EXPECT_EVENTUALLY(shows(bobClient, "李娜撤回了一条消息") && !shows(bobClient, "three"));

        // Deleting is Bob's own business.
        press(bobClient, "two", "删除");
        EXPECT_EVENTUALLY(!shows(bobClient, "two"));
        EXPECT_EVENTUALLY(std::ranges::count(serverTexts(chat, bob.uid), "two") == 0);
        EXPECT_TRUE(shows(annClient, "two"));
        EXPECT_EQ(std::ranges::count(serverTexts(chat, ann.uid), "two"), 1);
        expectUnread(0);

        press(bobClient, "one", "收藏");
        ASSERT_EVENTUALLY(favouritesOf(kColleague) == 1);
        // The pointer rests on the message, whose buttons show.
        bobClient.saveScreen(isGroup ? "two-pages-group-buttons" : "two-pages-single-buttons");
        pressTab(bobClient, "favourites");
        EXPECT_EVENTUALLY(shownFavourites(bobClient) == std::vector<std::string>{"one"});
        bobClient.saveScreen("two-pages-favourites");
        bobClient.click(buttonIn("document.getElementById('favourite-list')", "取消收藏"));
        EXPECT_EVENTUALLY(favouritesOf(kColleague) == 0 && shownFavourites(bobClient).empty());

        // The chat is still open behind the list of favourites, but what comes meanwhile is read only on return.
        write(annClient, "four");
        expectUnread(1);
        pressTab(bobClient, "chats");
        expectUnread(0);
        EXPECT_EVENTUALLY(captionOf(annClient, "four").starts_with(isGroup ? "1 人未读" : "已读"));

        // Clearing asks for a second click.
        bobClient.click("document.getElementById('clear-chat')");
        bobClient.click("document.getElementById('clear-chat')");
        EXPECT_EVENTUALLY(shownTexts(bobClient).empty());
        EXPECT_EVENTUALLY(serverTexts(chat, bob.uid).empty());
        EXPECT_TRUE(shows(annClient, "one") && shows(annClient, "two"));
        EXPECT_THAT(serverTexts(chat, ann.uid), testing::IsSupersetOf({"one", "two", "four"}));
        expectUnread(0);
        annClient.saveScreen(isGroup ? "two-pages-group" : "two-pages-single");
    }

    struct Talk {
        sandbox::Chat* chat = nullptr;
        std::string annSees;
        std::string bobSees;
    };

    sandbox::Sandbox platform;
    /// Where Bob looks while Ann writes.
    sandbox::Chat& elsewhere = platform.world()->singleChat(kAdministrator, kColleague);
    sandbox::Chat& single = platform.world()->singleChat(kEmployee, kColleague);
    sandbox::Chat& team =
        platform.world()->groupChat(platform.world()->createGroup(kTeam, {kAdministrator, kEmployee, kColleague}).id);
    Client annClient{platform, {.ownDisplay = true}};
    Client bobClient{platform, {.ownDisplay = true}};
    const Side ann{annClient, kEmployee};
    const Side bob{bobClient, kColleague};
    Talk talk;
};

TEST_F(TwoPages, ConverseInASingleChat) {
    signIn();
    // Ann starts the chat from the directory.
    pressTab(annClient, "directory");
    annClient.click(rowOfChat(kBob));
    ASSERT_EVENTUALLY(annClient.page().evaluate("document.getElementById('chat-name').textContent") == kBob);
    converse(single, kBob, kAnn);
}

TEST_F(TwoPages, ConverseInAGroup) {
    signIn();
    for (const Side& side : {ann, bob}) {
        open(side.client, kTeam);
        expectUnread(side, kTeam, team, 0);
    }
    converse(team, kTeam, kTeam);
}

} // namespace
