#include "base/clock.h"
#include "net/http/api_request.h"
#include "store/tables/message_box_table.h"
#include "tests/support/platform/platform.h"
#include "tests/widgets/widget_test.h"
#include "widgets/message_box_model.h"
#include "widgets/message_box_popup.h"
#include "widgets/text_message_popup.h"

#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QThreadPool>

#include <latch>

using namespace test;
using sandbox::Desk;
using ::testing::Contains;
using Notice = KVNDB::TqAimsgboxmsgs;

namespace {

class MessageBox : public WidgetTest {
protected:
    MessageBox() {
        platform.signIn();
        EXPECT_TRUE(table.SetUser(sandbox::kEmployee, KVNDB::kContactsFile));
        table.InitTable();
        bell.setGeometry(900, 100, 32, 32);
    }

    /// An unread notice, on the server and in the table, that is newer than those before it.
    int64_t add(Notice notice) {
        notice.msgId = platform.desk().post(sandbox::kEmployee, notice.title, notice.content, notice.linkUrl);
        notice.readStatus = notice.readStatus ? notice.readStatus : Notice::kUnread;
        notice.updatedAt = ++latest;
        EXPECT_TRUE(table.Insert(std::make_shared<Notice>(notice)));
        return notice.msgId;
    }

    int unreadOnServer() {
        KVNCommonApiRequest hint(QString(Desk::kPollHint) + "?clientType=2&lastVersion=0");
        hint.usePost = false;
        return hint.run()["data"].toObject()["unreadCount"].toInt(-1);
    }

    int unreadInTable() { return table.CountWhere({"readStatus=?", Notice::kUnread}); }
    QListView* list() { return popup->findChild<QListView*>(); }
    QModelIndex row(int row) { return list()->model()->index(row, 0); }

    void openAndClick(int index) {
        popup->popupAt(&bell);
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(row(index)).center());
    }

    Platform platform;
    KVNDB::TqAimsgboxmsgsDao& table = *KVNDB::TqAimsgboxmsgsDao::instance();
    QWidget bell;
    std::unique_ptr<KVNMessageBoxPopup> popup = std::make_unique<KVNMessageBoxPopup>();
    int64_t latest = nowMillis();
};

} // namespace

TEST_F(MessageBox, ShowsTheNewestFiftyAndAClickMarksOneReadOnBothSides) {
    popup->popupAt(&bell);
    EXPECT_THAT(textsOf(*popup), Contains("暂无消息"));
    saveSnapshot(*popup, "message_box_empty");

    for (int i = 1; i <= 60; ++i)
        add({.title = "通知 " + std::to_string(i), .content = "正文", .sentTime = 1234});
    add({.title = "withdrawn", .readStatus = Notice::kRead, .deleted = 1});
    popup->popupAt(&bell);
    ASSERT_EQ(list()->model()->rowCount(), 50);
    EXPECT_EQ(row(0).data().toString(), "通知 60");
    EXPECT_EQ(row(49).data().toString(), "通知 11");

    QSignalSpy opened(popup.get(), &KVNMessageBoxPopup::sigOpenTextMessage);
    QSignalSpy marked(popup.get(), &KVNMessageBoxPopup::sigMessageMarkedRead);
    const int onServer = unreadOnServer();
    showAndWait(*popup);
    clickAt(list()->viewport()->mapToGlobal(list()->visualRect(row(1)).center()));
    ASSERT_EVENTUALLY(marked.size() == 1);
    const QVariant msgId = row(1).data(KVNMessageBoxListModel::MsgIdRole);
    EXPECT_EQ(opened.value(0), QVariantList({msgId, "通知 59", "正文", 1234}));
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(table.SelectByMsgId(msgId.toLongLong())->readStatus, Notice::kRead);
    EXPECT_EQ(unreadInTable(), 59);
    EXPECT_EQ(unreadOnServer(), onServer - 1);

    // It is read now, so the signal does not wait for the server.
    openAndClick(1);
    EXPECT_EQ(marked.size(), 2);
}

TEST_F(MessageBox, TheScrollBarShowsUnderThePointerAndCanBeReached) {
    for (int i = 0; i < 12; ++i)
        add({.title = i % 2 ? "系统将于本周六凌晨两点至四点进行升级维护，请提前保存" : "",
             .readStatus = 1 + i % 3 / 2});
    popup->popupAt(&bell);
    showAndWait(*popup);
    pointAt(centerOf(list()));
    const QScrollBar* bar = list()->verticalScrollBar();
    ASSERT_EVENTUALLY(bar->isVisible() && list()->visualRect(row(0)).width() == list()->viewport()->width());
    saveSnapshot(*popup, "message_box");
    dragBy(bar->mapToGlobal({3, 10}), {0, 60});
    ASSERT_EVENTUALLY(bar->value() > 0);
}

TEST_F(MessageBox, OpensLinksByTheirKind) {
    add({.linkUrl = "native://settings"});
    add({.linkUrl = "https://example.test/a"});
    add({.linkUrl = "/tasks/7"});
    QSignalSpy opened(popup.get(), &KVNMessageBoxPopup::sigOpenUrl);
    for (const int index : {0, 1, 2})
        openAndClick(index);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0][1].toString().toStdString(), platform.http().url("tasks/7"));
    EXPECT_EQ(opened[1][1].toString(), "https://example.test/a");
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(unreadInTable(), 0);
}

TEST_F(MessageBox, MarksAllReadOnlyWhenTheServerAgrees) {
    add({});
    add({});
    QSignalSpy done(popup.get(), &KVNMessageBoxPopup::sigAllMarkedRead);
    platform.http().intercept(Desk::kReadAll, [](auto&&...) { return sandbox::HttpResponse::failure(500, "no"); });
    popup->markAllRead();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(unreadInTable(), 2);
    EXPECT_TRUE(done.isEmpty());

    platform.http().intercept(Desk::kReadAll, nullptr);
    buttonWithText(*popup, "全部已读")->click();
    ASSERT_EVENTUALLY(done.size() == 1);
    EXPECT_EQ(unreadInTable(), 0);
    EXPECT_EQ(unreadOnServer(), 0);
}

TEST_F(MessageBox, AnAnswerThatOutlivesThePopupIsDropped) {
    add({});
    std::latch popupGone(1);
    platform.http().intercept(Desk::kReadAll, [&](const auto&, const auto& proceed) {
        popupGone.wait();
        return proceed();
    });
    popup->markAllRead();
    popup.reset();
    popupGone.count_down();
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(unreadOnServer(), 0);
    EXPECT_EQ(unreadInTable(), 1);
}

TEST_F(MessageBox, DownloadsASharedLogoOnceAndReadsTimesInSeconds) {
    platform.assistants().publish("sender", "#123456");
    const std::string logo = sandbox::Assistants::kAvatars + std::string("sender.svg");
    add({.senderLogo = "file:///etc/passwd"});
    add({.senderLogo = platform.http().url(logo)});
    add({.senderLogo = platform.http().url(logo)});
    const QDateTime sent({2020, 3, 9}, {12, 0});
    ASSERT_TRUE(table.Insert(std::make_shared<Notice>(Notice{.msgId = -1, .sentTime = sent.toSecsSinceEpoch()})));

    popup->popupAt(&bell);
    ASSERT_EVENTUALLY(showsColor(popup->grab(), "#123456"));
    EXPECT_EQ(platform.http().requests(logo).size(), 1u);
    EXPECT_NE(row(1).data(KVNMessageBoxListModel::AvatarLocalPathRole).toString(), "");
    EXPECT_EQ(row(2).data(KVNMessageBoxListModel::AvatarLocalPathRole).toString(), "");
    EXPECT_EQ(row(3).data(KVNMessageBoxListModel::TimeTextRole).toString(), "03-09");
}

TEST_F(MessageBox, TheTextPopupPagesAndReportsEachMessageOnce) {
    KVNTextMessagePopup& reader = *KVNTextMessagePopup::instance();
    QSignalSpy marked(&reader, &KVNTextMessagePopup::sigMessageMarkedRead);
    const auto* title = reader.findChild<QLabel*>("titleLabel");
    const auto shown = [&] { return title->text() + ' ' + reader.findChild<QLabel*>("pageLabel")->text(); };
    const int64_t first = add({});
    reader.addMessage(first, "A", "", 0);
    reader.addMessage(add({}), "B", "", 0);
    reader.addMessage(add({}), "<i>升级</i>", QString("<p><b>周六</b>凌晨进行升级维护。</p>").repeated(12),
                      nowMillis());
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_FALSE(buttonWithText(reader, "上一条")->isEnabled());
    showAndWait(reader);
    saveSnapshot(reader, "text_popup");

    buttonWithText(reader, "下一条")->click();
    EXPECT_EQ(shown(), "B 2/3");
    reader.addMessage(first, "A", "", 0);
    EXPECT_EQ(shown(), "A 3/3");
    EXPECT_FALSE(buttonWithText(reader, "下一条")->isEnabled());
    QThreadPool::globalInstance()->waitForDone();
    QApplication::processEvents();
    EXPECT_EQ(marked.size(), 3);
    EXPECT_EQ(unreadInTable(), 0);
    EXPECT_EQ(unreadOnServer(), 0);

    const QPoint start = reader.pos();
    dragBy(centerOf(&reader), {70, 70});
    dragBy(start + QPoint(250, 40), {30, 20});
    ASSERT_EVENTUALLY(reader.pos() == start + QPoint(30, 20));

    buttonWithText(reader, "×")->click();
    reader.addMessage(first, "A", "", 0);
    EXPECT_EQ(shown(), "A 1/1");
    ASSERT_EVENTUALLY(marked.size() == 4);
}
