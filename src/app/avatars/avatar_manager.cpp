#include "app/avatars/avatar_manager.h"

#include "app/avatars/avatar_drawing.h"
#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/task_pool.h"
#include "net/http/api_request.h"
#include "widgets/theme.h"

#include <QUrl>

using namespace avatar;

namespace {

constexpr size_t kMostDrawnMembers = 4;
/// The group of this name shows the company's logo.
constexpr char kOwnOrganisation[] = "Korvane";
constexpr char kGroupPrefix[] = "group_";

QString Md5Key(const QString& text) {
    return hashHexUtf8(text, QCryptographicHash::Md5);
}

/// Named by the key's digest, in a folder named by the digest's first two digits.
QString pathFor(const QString& key) {
    const QString name = Md5Key(key);
    const QString folder = KVNGlobalConfig::instance()->avatarPath() + name.left(2) + '/';
    makePath(folder);
    return folder + name;
}

QString compositePath(const GroupAvatarInfo& group) {
    QString key = "combined";
    for (const KVNIMGroupMember& member : group.members)
        key += '|' + member.userId;
    return pathFor(key);
}

void saveWithThumbnail(const QImage& picture, const QString& path) {
    picture.save(path, "PNG");
    picture.save(thumbnailOf(path), "PNG");
}

/// Fetches the picture and makes its thumbnail on a worker. Only a success is reported, on the GUI thread.
void download(const QString& fileUrl, const QString& path, const char* what, const std::function<void()>& onSuccess) {
    TaskPool* const pool = KVNPlatform::KVNTaskPool::instance();
    pool->runInThreadPool([=] {
        KVNFileDownloadRequest request(path);
        request.parameters = {{"fileUrl", fileUrl}};
        if (!request.startDownload())
            LOG_ERROR("[Avatar Mgr] {} failed: {}, url: {}, path: {}", what, request.httpStatus(), fileUrl, path);
        else if (MakeThumbnail(path))
            pool->postToMainThread(onSuccess);
    });
}

} // namespace

QString CContactAvartarManager::GetUserAvatarImagePath(const QString& userId, const QString& name, bool thumbnail) {
    const auto wanted = [&](const QString& path) { return thumbnail ? thumbnailOf(path) : path; };
    const QString path = pathFor(userId + name);
    if (fileExists(wanted(path)))
        return wanted(path);
    if (userId.startsWith(kGroupPrefix)) {
        saveWithThumbnail(DrawPeopleAvatar(ColorForName(name)), path);
        return wanted(path);
    }

    DownloadUserAvatar(userId, path);
    const QString drawn = path + "_d";
    if (!fileExists(thumbnailOf(drawn)))
        saveWithThumbnail(DrawInitialsAvatar(name, ColorForName(name)), drawn);
    return wanted(drawn);
}

QString CContactAvartarManager::GetGroupAvatarImagePath(GroupAvatarInfo group) {
    if (group.name == kOwnOrganisation)
        return ui::kLogo;
    if (!group.url.isEmpty()) {
        QString path = pathFor("url_" + Md5Key(group.url));
        if (fileExists(path))
            return path;
        if (handledGroups_.insert(group.groupId).second)
            DownloadImageByUrl(group.groupId, group.url, path);
    }
    if (group.type == GroupAvatarInfo::kOfficial)
        return group.deptId > 0 ? ":/resource/images/avatar/dept_avatar.svg"
                                : ":/resource/images/avatar/org_avatar.svg";

    if (group.members.size() > 1) {
        group.members.resize(std::min(group.members.size(), kMostDrawnMembers));
        if (handledGroups_.insert(group.groupId).second)
            compose(composites_.emplace_back(group));
        if (QString path = compositePath(group); fileExists(path))
            return path;
    }
    return GetUserAvatarImagePath(kGroupPrefix + Md5Key(group.name), group.name, false);
}

bool CContactAvartarManager::compose(const GroupAvatarInfo& group) {
    QStringList pictures;
    for (const KVNIMGroupMember& member : group.members)
        pictures += GetUserAvatarImagePath(member.userId, member.userName, false);
    return ComposeGroupImage(pictures, compositePath(group));
}

void CContactAvartarManager::DownloadUserAvatar(const QString& userId, const QString& path) {
    if (!inFlight_.insert(path).second)
        return;
    const QString url = "/sfs/avatar?uid=" + QString(QUrl::toPercentEncoding(userId)) + "&fileType=2";
    download(url, path, "Download avatar", [this, userId, path] {
        inFlight_.erase(path);
        emit signalAvatarDownloaded(userId, path, thumbnailOf(path));
        slotUserAvatarDownloaded(userId);
    });
}

void CContactAvartarManager::DownloadImageByUrl(qint64 groupId, const QString& url, const QString& path) {
    download(url, path, "DownloadImageByUrl",
             [this, groupId, path] { emit signalGroupAvatarDownloaded(groupId, path, thumbnailOf(path)); });
}

void CContactAvartarManager::slotUserAvatarDownloaded(const QString& uid) {
    // A copy, since a listener may ask for another group.
    for (const GroupAvatarInfo& group : std::vector(composites_)) {
        if (std::ranges::count(group.members, uid, &KVNIMGroupMember::userId) > 0 && compose(group)) {
            const QString path = compositePath(group);
            emit signalGroupAvatarDownloaded(group.groupId, path, thumbnailOf(path));
        }
    }
}
