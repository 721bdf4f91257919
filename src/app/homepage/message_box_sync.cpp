#include "app/homepage/message_box_sync.h"

#include "base/log.h"
#include "base/qt_json.h"
#include "base/user_paths.h"
#include "net/http/api_request.h"
#include "store/settings/config_biz.h"
#include "store/tables/message_box_table.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QThreadPool>

using namespace std::chrono_literals;
using KVNDB::TqAimsgboxmsgs;
using KVNDB::TqAimsgboxmsgsDao;

namespace {

constexpr auto kFirstPollDelay = 1500ms;
constexpr auto kPollInterval = 60s;
constexpr int kPageSize = 1000;
constexpr char kHintPath[] = "rivivi-cgw/vorrin-common/api/messages/poll-hint?clientType=2&lastVersion=%1";
constexpr char kPagePath[] = "rivivi-cgw/vorrin-common/api/messages/incremental?cursor=%1&limit=%2&clientType=2";
constexpr int kOperationPosted = 1;
constexpr int kStatusRead = 1;

/// A text or a flag is taken as well.
qint64 numberOf(const QJsonValue& value) {
    return value.isDouble() ? jsonWholeNumber(value) : value.toVariant().toLongLong();
}

TqAimsgboxmsgs noticeOf(const QJsonObject& item) {
    const auto text = [&](const char* key) { return item[key].toString().toStdString(); };
    return {.msgId = numberOf(item["id"]),
            .title = text("title"),
            .content = text("content"),
            .messageType = item["messageType"].toInt(),
            .linkUrl = text("linkUrl"),
            .senderName = text("senderName"),
            .senderLogo = text("senderLogo"),
            .sentTime = numberOf(item["sentTime"]),
            .readStatus = item["readStatus"].toInt(),
            .readTime = numberOf(item["readTime"]),
            .updatedAt = numberOf(item["updatedAt"]),
            .deleted = numberOf(item["deleted"]) != 0,
            .operateType = item["operateType"].toInt()};
}

[[nodiscard]] bool saveMessageBoxItem(TqAimsgboxmsgs notice) {
    TqAimsgboxmsgsDao& table = *TqAimsgboxmsgsDao::instance();
    if (notice.msgId == 0)
        return true;
    if (notice.deleted)
        return table.DeleteByMsgId(notice.msgId);
    const auto stored = table.SelectByMsgId(notice.msgId);
    if (!stored)
        return table.Insert(notice);
    notice.seqId = stored->seqId;
    return table.UpdateByMsgId(notice.msgId, notice);
}

bool isNewTextNotice(const TqAimsgboxmsgs& notice) {
    return notice.operateType == kOperationPosted && notice.readStatus != kStatusRead && notice.linkUrl.empty() &&
           !notice.content.empty();
}

} // namespace

MessageBoxSync::MessageBoxSync(const QString& uid, QObject* parent) : QObject(parent) {
    // The file may wait behind the login's openings of others, each a key derivation, which would hold up the
    // side-bar request and the home page behind it.
    TqAimsgboxmsgsDao::instance()->BindUser(UserPathHelper::instance()->userKey(uid.toStdString()),
                                            KVNDB::kContactsFile);
    QThreadPool::globalInstance()->start([] { TqAimsgboxmsgsDao::instance()->InitTable(); });
    // A poll reads the user's settings, whose open may still go on on a worker; this thread does not wait for it.
    CUserConfigBiz::instance()->whenOpenFor(uid.toStdString(), [self = QPointer(this)] {
        QMetaObject::invokeMethod(qApp, [self] {
            if (self)
                self->onSettingsOpen();
        });
    });
    QTimer::singleShot(kFirstPollDelay, this, &MessageBoxSync::pollMessageHint);
    connect(&pollTimer_, &QTimer::timeout, this, &MessageBoxSync::pollMessageHint);
    pollTimer_.start(kPollInterval);
}

void MessageBoxSync::onSettingsOpen() {
    settingsOpen_ = true;
    if (std::exchange(pollWhenOpen_, false))
        pollMessageHint();
}

void MessageBoxSync::pollMessageHint() {
    if (!settingsOpen_) {
        pollWhenOpen_ = true;
        return;
    }
    pollAgain_ = std::exchange(polling_, true);
    if (pollAgain_)
        return;
    const qint64 lastVersion = CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_MSG_BOX_LAST_VERSION);
    KVNCommonApiRequest::get(QString(kHintPath).arg(lastVersion), this,
                             [this](bool succeed, const QString& message, const QJsonObject& answer) {
                                 if (succeed)
                                     return onHint(answer["data"].toObject());
                                 LOG_WARN("poll-hint failed: {}", message);
                                 endPoll();
                             });
}

void MessageBoxSync::onHint(const QJsonObject& hint) {
    unreadCount_ = hint["unreadCount"].toInt();
    const qint64 latestVersion = numberOf(hint["latestVersion"]);
    const qint64 cursor = CUserConfigBiz::instance()->getInt64(TQ_USER_KEY_MSG_BOX_CURSOR);
    if (cursor != latestVersion)
        return fetchIncrementalMessages(cursor, latestVersion);
    updateMessageDot();
    endPoll();
}

void MessageBoxSync::fetchIncrementalMessages(qint64 cursor, qint64 latestVersion) {
    KVNCommonApiRequest::get(QString(kPagePath).arg(cursor).arg(kPageSize), this,
                             [=, this](bool succeed, const QString& message, const QJsonObject& answer) {
                                 if (succeed)
                                     return onPage(answer["data"].toObject(), cursor, latestVersion);
                                 LOG_WARN("messages incremental failed: {}", message);
                                 updateMessageDot();
                                 endPoll();
                             });
}

void MessageBoxSync::onPage(const QJsonObject& page, qint64 cursor, qint64 latestVersion) {
    const QJsonArray items = page["items"].toArray();
    for (const QJsonValue& item : items) {
        const TqAimsgboxmsgs notice = noticeOf(item.toObject());
        if (!saveMessageBoxItem(notice)) {
            // The cursor stays, so that the next poll brings this page again.
            LOG_WARN("cannot store notice {}", notice.msgId);
            updateMessageDot();
            return endPoll();
        }
        if (isNewTextNotice(notice)) {
            emit textNoticeArrived(notice.msgId, QString::fromStdString(notice.title),
                                   QString::fromStdString(notice.content), notice.sentTime);
        }
    }

    const qint64 nextCursor = numberOf(page["nextCursor"]);
    CUserConfigBiz::instance()->setInt64(TQ_USER_KEY_MSG_BOX_CURSOR, nextCursor);
    if (items.size() >= kPageSize && nextCursor != cursor)
        return fetchIncrementalMessages(nextCursor, latestVersion);
    if (latestVersion > 0)
        CUserConfigBiz::instance()->setInt64(TQ_USER_KEY_MSG_BOX_LAST_VERSION, latestVersion);
    updateMessageDot();
    endPoll();
}

void MessageBoxSync::endPoll() {
    polling_ = false;
    if (pollAgain_)
        pollMessageHint();
}

void MessageBoxSync::updateMessageDot() {
    emit unreadStateKnown(unreadCount_ > 0 || TqAimsgboxmsgsDao::instance()->CountWhere(
                                                  {"IFNULL(deleted,0)=0 AND IFNULL(readStatus,0)=0"}) > 0);
}
