#include "widgets/message_box_model.h"

#include "base/files.h"
#include "base/strings.h"
#include "net/http/file_download_mgr.h"
#include "store/tables/message_box_table.h"
#include "widgets/remote_picture.h"

#include <QDateTime>

namespace {

/// The server gives times in seconds or in milliseconds. One below this is in seconds.
constexpr qint64 kEarliestMilliseconds = 1'000'000'000'000;

qint64 shownTimeOf(const KVNDB::TqAimsgboxmsgs& notice) {
    const qint64 time = notice.updatedAt > 0 ? notice.updatedAt : notice.sentTime;
    return time > 0 && time < kEarliestMilliseconds ? time * 1000 : time;
}

KVNMessageBoxItem itemOf(const KVNDB::TqAimsgboxmsgs& notice) {
    const QString logoUrl = toQString(notice.senderLogo);
    const QString logoPath = messageIconCachePath(logoUrl);
    return {.msgId = notice.msgId,
            .title = notice.title.empty() ? "(无标题)" : toQString(notice.title),
            .linkUrl = toQString(notice.linkUrl),
            .timeText = formatMessageTime(shownTimeOf(notice)),
            .isUnread = notice.readStatus == KVNDB::TqAimsgboxmsgs::kUnread,
            .senderLogoUrl = logoUrl,
            .avatarLocalPath = fileExists(logoPath) ? logoPath : QString()};
}

} // namespace

QString formatMessageTime(qint64 milliseconds) {
    if (milliseconds <= 0)
        return {};
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(milliseconds);
    return time.toString(time.date() == QDate::currentDate() ? "HH:mm" : "MM-dd");
}

QString messageIconCachePath(const QString& url) {
    return ui::isDownloadable(url) ? KVNFileDownloadMgr::cacheFilePath(url, ui::pictureExtension(url)) : QString();
}

void KVNMessageBoxListModel::reload() {
    beginResetModel();
    items_.clear();
    const auto* table = KVNDB::TqAimsgboxmsgsDao::instance();
    for (const auto& notice : table->SelectWhere({"IFNULL(deleted,0)=0 ORDER BY updatedAt DESC LIMIT 50"}))
        items_.push_back(itemOf(*notice));
    endResetModel();
}

int KVNMessageBoxListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(items_.size());
}

QVariant KVNMessageBoxListModel::data(const QModelIndex& index, int role) const {
    if (!holds(index))
        return {};
    const KVNMessageBoxItem& item = items_[index.row()];
    switch (role) {
    case MsgIdRole:
        return item.msgId;
    case Qt::DisplayRole:
    case TitleRole:
        return item.title;
    case LinkUrlRole:
        return item.linkUrl;
    case TimeTextRole:
        return item.timeText;
    case IsUnreadRole:
        return item.isUnread;
    case SenderLogoUrlRole:
        return item.senderLogoUrl;
    case AvatarLocalPathRole:
        return item.avatarLocalPath;
    default:
        return {};
    }
}

bool KVNMessageBoxListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!holds(index))
        return false;
    if (role == AvatarLocalPathRole)
        items_[index.row()].avatarLocalPath = value.toString();
    else if (role == IsUnreadRole)
        items_[index.row()].isUnread = value.toBool();
    else
        return false;
    emit dataChanged(index, index, {role});
    return true;
}

QHash<int, QByteArray> KVNMessageBoxListModel::roleNames() const {
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert({{MsgIdRole, "msgId"},
                  {TitleRole, "title"},
                  {LinkUrlRole, "linkUrl"},
                  {TimeTextRole, "timeText"},
                  {IsUnreadRole, "isUnread"},
                  {SenderLogoUrlRole, "senderLogoUrl"},
                  {AvatarLocalPathRole, "avatarLocalPath"}});
    return names;
}
