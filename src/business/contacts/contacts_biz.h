#pragma once

#include "base/serial_queue.h"
#include "base/singleton.h"
#include "business/records/contacts.h"
#include "business/records/directory.h"
#include "business/session/login_observer.h"

#include <QObject>

#include <set>

class ContactsUser;
class DirectorySync;

/// The signed-in user's organisation directory. It is brought up to date at every login, and any thread may query it
/// meanwhile. A negative id means none; department 0 stands for the organisation itself.
class CContactsBiz : public QObject, public KVNS::Singleton<CContactsBiz>, public LoginObserver {
    Q_OBJECT

public:
    CContactsBiz();

    // contacts_biz.cpp

    void OnLogin(const std::string& uid) override;
    void OnLogout(const std::string& uid) override;
    /// Empty while nobody is signed in.
    std::string GetCurrentUid() const;
    /// Runs, with the uid, once a user's first synchronisation has stored the organisations.
    void setFirstSyncCallback(std::function<void(const std::string&)> callback);

    // directory_queries.cpp

    /// A positive `preferredOrgId` comes first.
    std::vector<TQUIOrgBrief> GetAllOrgnaztions(int64_t preferredOrgId) const;
    TQUIDepartment GetOrgOrDepartmentInfo(int64_t orgId, int64_t deptId) const;
    std::vector<TQUIDepartment> GetChildDeptsByOrgIdAndDeptId(int64_t orgId, int64_t deptId) const;

    // member_queries.cpp

    TQUIOrgUserBrief GetMyDetail(int64_t orgId) const;
    std::vector<TQUIOrgUser> GetUserDetailByUserId(int64_t orgId, int64_t deptId, const std::string& uid) const;
    /// `uids` is a comma list of quoted uids or bare numbers; anything else finds nobody.
    std::vector<TQUIOrgUser> GetUserDetails(const std::string& uids) const;
    /// Recursively, a member of two sibling subtrees is listed in each.
    std::vector<TQUIOrgUser> GetUsersByDepartmentIds(int64_t orgId, const std::vector<int64_t>& deptIds,
                                                     bool isRecursive) const;
    /// Organisation 0 is the current one. A negative page or an empty one gives every member.
    std::vector<TQUIOrgUser> GetDeptUsersByOrgIdAndDeptId(int64_t orgId, int64_t deptId, int pageId,
                                                          int pageCount) const;
    std::string GetUserNameByUid(const std::string& uid, int64_t orgId, int64_t deptId) const;
    /// The name under which `peerUid` knows `uid`: that of an organisation they share, `orgId` if possible.
    std::string GetOrgUsersOfPair(const std::string& uid, const std::string& peerUid, int64_t orgId) const;

    // other_contacts.cpp

    std::vector<TQUIFriendInfo> GetFriends() const;
    /// The client receives no friend requests.
    std::vector<TQUIFriendRequest> GetFriendRequests() const { return {}; }
    std::vector<TQUIFriendInfo> SearchFriends(const std::string& keyword) const;
    std::vector<TQUIPublicServiceType> GetServiceList() const;
    std::vector<TQUIPublicServiceNumber> GetServiceByServiceType(int32_t serviceType) const;
    std::vector<TQUIPublicServiceNumber> SearchPublicServices(const std::string& keyword, int maxCount,
                                                              bool* hasMore) const;
    void RebuildOrgUserSearchIndex(int64_t orgId);

    // special_attention.cpp. These wait for the server, and are false when it refuses.

    bool addSpecialAttention(const std::string& uid, const std::string& name, bool isRemind, bool fullScreenRemind,
                             bool isSmsRemind, const std::set<int32_t>& remindScopeSet, int64_t& newVersion);
    bool deleteSpecialAttention(const std::string& uid, int64_t& newVersion);
    /// Appends the followed users to a JSON array.
    bool getSpecialAttentionList(nlohmann::json& list);

signals:
    void sigOrganizationSyncFinished();
    void sigAllUserDataSyncFinished();

private:
    friend class DirectorySync;

    /// Null while nobody is signed in.
    std::shared_ptr<ContactsUser> currentUser() const;
    std::shared_ptr<ContactsUser> InitUserData(const std::string& uid);
    void notifyFirstSync(const std::string& uid) const;
    void resumeUserSync(std::shared_ptr<DirectorySync> sync);

    ZRPlatform::ZRSerialQueue queue_{"contactbiz_queue"};
    /// Held while the user changes.
    std::mutex loginMutex_;
    mutable std::mutex mutex_;
    std::shared_ptr<ContactsUser> user_;
    std::function<void(const std::string&)> firstSyncCallback_;
    std::mutex resumeMutex_;
    bool isResuming_ = false;
    /// What a login asked for while a resumed synchronisation ran.
    std::shared_ptr<DirectorySync> nextResume_;
};
