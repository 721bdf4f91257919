#include "business/contacts/contacts_biz.h"

#include "base/log.h"
#include "base/task_pool.h"
#include "base/user_paths.h"
#include "business/contacts/directory_sync.h"
#include "business/session/login_biz.h"
#include "net/services/push_interfaces.h"
#include "store/tables/contact_side_tables.h"
#include "store/tables/database_files.h"
#include "store/tables/friend_tables.h"
#include "store/tables/public_service_table.h"

#include <QCoreApplication>

using namespace KVNDB;

namespace {

/// The directory changes only at a login, so its pushes are merely logged.
class CContactsNotifyImpl final : public KVNS::ContactsImpl, public KVNS::Singleton<CContactsNotifyImpl> {
    void notifyOrgUsers(int64_t, int64_t, const std::vector<KVNS::DeptUsers>& departments) override {
        LOG_INFO("onRecvOrgData-----{} ", departments.size());
    }
    void notifyOrg(int64_t orgId, int64_t version, int32_t) override {
        LOG_INFO("onRecvOrgVersion-----{}, version is {} ", orgId, version);
    }
    void notifyOrgChange(int64_t orgId, int32_t) override { LOG_INFO("onRecvOrgConfigChanged-----{} ", orgId); }
};

} // namespace

CContactsBiz::CContactsBiz() {
    moveToThread(qApp->thread());
    CContactsNotifyImpl::instance();
    CLoginBiz::instance()->AddObserver(this);
}

void CContactsBiz::OnLogin(const std::string& uid) {
    const std::shared_ptr<ContactsUser> user = InitUserData(uid);
    const size_t orgCount = CLoginBiz::instance()->GetOrgIds().size();
    if (!user || CLoginBiz::instance()->GetMobile().empty() || orgCount == 0)
        return;
    LOG_INFO("Contract OnLogin:orgid.size:{}", orgCount);

    DirectorySync sync(*this, user);
    const DirectorySync::Outdated outdated = sync.checkNew();
    LOG_INFO("Contract checkOrgDic.size:{}", outdated.size());
    if (!outdated.empty()) {
        queue_.post([sync, outdated]() mutable { sync.DownloadContactsWithOrgIdVersionDic(outdated); });
    } else {
        LOG_INFO("no contacts data need update --------- ");
        ZRPlatform::ZRTaskPool::instance()->runInThreadPool(
            [this, sync = std::make_shared<DirectorySync>(sync)] { resumeUserSync(sync); });
    }
}

/// A login while a resumed synchronisation runs has it run once more when it ends, rather than a second one beside it.
/// Each fetches every department still pending and holds a worker of the shared pool all that time: a link that kept
/// failing, with a login after each cut, had them fill the pool, and uploads and the messages' synchronisation waited
/// behind them for as long as they ran.
void CContactsBiz::resumeUserSync(std::shared_ptr<DirectorySync> sync) {
    {
        const std::lock_guard lock(resumeMutex_);
        if (std::exchange(isResuming_, true)) {
            nextResume_ = std::move(sync);
            return;
        }
    }
    while (sync) {
        sync->ResumeUserSync();
        const std::lock_guard lock(resumeMutex_);
        sync = std::exchange(nextResume_, nullptr);
        isResuming_ = sync != nullptr;
    }
}

void CContactsBiz::OnLogout(const std::string&) {
    const std::lock_guard changing(loginMutex_);
    if (const auto user = currentUser())
        user->end();
    const std::lock_guard lock(mutex_);
    user_.reset();
}

std::shared_ptr<ContactsUser> CContactsBiz::InitUserData(const std::string& uid) {
    std::unique_lock changing(loginMutex_);
    // Logins are told on pool threads, so one can arrive after its user has left again.
    if (CLoginBiz::instance()->GetUserId() != uid)
        return nullptr;
    queue_.clear();

    std::shared_ptr<ContactsUser> user = currentUser();
    const bool userChanged = !user || user->uid() != uid;
    if (userChanged) {
        if (user)
            user->end();
        user = std::make_shared<ContactsUser>(uid);
        bindTables<TqOrganizationDao, TqDepartmentDao, TqOrgUserDao, TqDeptadmininfoDao, TqPublicServiceDao,
                   TqUserRemarkDao, TqSpecialAttentionDao, TqFriendDao, TqFriendrequestDao>(
            UserPathHelper::instance()->userKey(uid), kContactsFile);
        const std::lock_guard lock(mutex_);
        user_ = user;
    }
    changing.unlock();

    user->whileSignedIn([&] { user->loadVersions(); });
    if (userChanged)
        SearchIndexes(user).repairMemberIndexes();
    return user;
}

std::shared_ptr<ContactsUser> CContactsBiz::currentUser() const {
    const std::lock_guard lock(mutex_);
    return user_;
}

std::string CContactsBiz::GetCurrentUid() const {
    const auto user = currentUser();
    return user ? user->uid() : std::string();
}

void CContactsBiz::setFirstSyncCallback(std::function<void(const std::string&)> callback) {
    const std::lock_guard lock(mutex_);
    firstSyncCallback_ = std::move(callback);
}

void CContactsBiz::notifyFirstSync(const std::string& uid) const {
    std::unique_lock lock(mutex_);
    const auto callback = firstSyncCallback_;
    lock.unlock();
    if (callback)
        callback(uid);
}
