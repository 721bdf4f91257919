#include "app/avatars/avatar_widget.h"

#include "base/files.h"
#include "base/global_config.h"
#include "net/http/file_download_mgr.h"
#include "widgets/placement.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kDownloadSeconds = 60;

} // namespace

CMessageAvatarWidget::CMessageAvatarWidget(QWidget* parent) : QWidget(parent) {
    const CContactAvartarManager* manager = CContactAvartarManager::instance();
    connect(manager, &CContactAvartarManager::signalAvatarDownloaded, this, &CMessageAvatarWidget::slotAvatarUpdated);
    connect(manager, &CContactAvartarManager::signalGroupAvatarDownloaded, this,
            &CMessageAvatarWidget::slotGroupAvatarUpdated);
}

void CMessageAvatarWidget::SetAvatarData(const QString& userId, const GroupAvatarInfo& details) {
    groupId_ = std::max<qint64>(details.groupId, 0);
    userId_ = groupId_ > 0 ? QString() : userId;
    cachePath_.clear();
    if (groupId_ > 0)
        load(CContactAvartarManager::instance()->GetGroupAvatarImagePath(details));
    else if (!userId_.isEmpty())
        load(CContactAvartarManager::instance()->GetUserAvatarImagePath(userId_, details.name, true));
    else
        load(details.url.isEmpty() ? QString() : pictureAt(details.url));
}

QString CMessageAvatarWidget::pictureAt(const QString& url) {
    const QString fullUrl = KVNGlobalConfig::instance()->getFullUrl(url);
    cachePath_ = KVNFileDownloadMgr::cacheFilePath(fullUrl, ".png");
    if (fileSizeQ(cachePath_) > 0)
        return cachePath_;
    removePath(cachePath_);
    KVNFileDownloadMgr::instance()->downloadFile(fullUrl, cachePath_, cachePath_, kDownloadSeconds, this,
                                                 [this](const QString&, const QString& path, bool) {
                                                     if (path == cachePath_ && fileExists(path))
                                                         load(path);
                                                 });
    return ":/resource/images/avatar/default_avatar.svg";
}

void CMessageAvatarWidget::load(const QString& path) {
    // Not a pixmap, whose cache would miss a file that is redrawn within a second.
    picture_ = QImage(path);
    update();
}

void CMessageAvatarWidget::slotAvatarUpdated(const QString& uid, const QString& avatarPath) {
    if (!userId_.isEmpty() && uid == userId_)
        load(avatarPath);
}

void CMessageAvatarWidget::slotGroupAvatarUpdated(qint64 groupId, const QString& avatarPath) {
    if (groupId == groupId_)
        load(avatarPath);
}

void CMessageAvatarWidget::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    const QSize size = QSize(1, 1) * std::min(width(), height());
    const QRect square(ui::centeredIn(rect(), size), size);
    QPainterPath outline;
    outline.addRoundedRect(square, cornerRadius, cornerRadius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(outline);
    painter.drawImage(square,
                      picture_.scaled(size * devicePixelRatioF(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
