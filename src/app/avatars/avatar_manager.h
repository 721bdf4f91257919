#pragma once

#include "base/singleton.h"

#include <QObject>

#include <set>
#include <vector>

struct KVNIMGroupMember {
    QString userId;
    QString userName;
};

/// What a group's picture is chosen by.
struct GroupAvatarInfo {
    /// The `type` of a department's or an organisation's own group.
    static constexpr int kOfficial = 2;

    qint64 groupId = 0;
    QString name;
    int type = 0;
    qint64 deptId = 0;
    QString url;
    std::vector<KVNIMGroupMember> members;
};

/// Gives the best local picture of a user or a group at once, drawing one if need be, and tells when a better one has
/// been downloaded. The files outlast the run; a failed download is not tried again within it. For the GUI thread.
class CContactAvartarManager : public QObject, public KVNS::Singleton<CContactAvartarManager> {
    Q_OBJECT

public:
    QString GetUserAvatarImagePath(const QString& userId, const QString& name, bool thumbnail);
    QString GetGroupAvatarImagePath(GroupAvatarInfo group);

signals:
    void signalAvatarDownloaded(const QString& uid, const QString& avatarPath, const QString& thumbPath);
    void signalGroupAvatarDownloaded(qint64 groupId, const QString& avatarPath, const QString& thumbPath);

private:
    void DownloadUserAvatar(const QString& userId, const QString& path);
    void DownloadImageByUrl(qint64 groupId, const QString& url, const QString& path);
    bool compose(const GroupAvatarInfo& group);
    void slotUserAvatarDownloaded(const QString& uid);

    /// The paths of the user pictures that are on their way, or that have failed.
    std::set<QString> inFlight_;
    /// The groups whose picture has been asked for or composed in this run.
    std::set<qint64> handledGroups_;
    /// Those of them that are composed, with the members that are drawn.
    std::vector<GroupAvatarInfo> composites_;
};
