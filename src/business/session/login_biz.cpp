#include "business/session/login_biz.h"

#include "base/clock.h"
#include "base/json.h"
#include "base/task_pool.h"
#include "base/user_paths.h"
#include "business/session/login_svc.h"
#include "net/services/login.h"
#include "os/boot_clock.h"
#include "store/settings/config_biz.h"

#include <nlohmann/json.hpp>

namespace {

constexpr int kNoUserIndex = -1;

bool contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::ranges::find(ids, id) != ids.end();
}

void appendNew(std::vector<int64_t>& ids, const std::vector<int64_t>& more) {
    for (const int64_t id : more) {
        if (!contains(ids, id))
            ids.push_back(id);
    }
}

} // namespace

CLoginBiz::CLoginBiz()
    : clientId_(getAppVersionStd() + "_PC"), deviceId_(deviceIdentifier()),
      serverTimeOffset_(nowMillis() - os::millisSinceBoot()), identity_(Identity::load()) {
    qRegisterMetaType<LorqResult>("LorqResult");
    qRegisterMetaType<LorqResult>("LorqResult&");
    if (!identity_.userId.empty())
        UserPathHelper::instance()->setUser(identity_.userId, kNoUserIndex);
    initServerUrl();
    TQ::LoginSvc::instance()->start();
}

void CLoginBiz::AddObserver(LoginObserver* observer) {
    const std::lock_guard lock(mutex_);
    observers_.insert(observer);
}

void CLoginBiz::RemoveObserver(LoginObserver* observer) {
    const std::lock_guard lock(mutex_);
    observers_.erase(observer);
}

void CLoginBiz::NotifyObserverLogin(const std::string& userId, int epoch) {
    for (LoginObserver* observer : CopyObservers()) {
        ZRPlatform::ZRTaskPool::instance()->runInThreadPool([=, this] {
            // The user may have left while this waited for a worker.
            if (read(epoch_) != epoch)
                return;
            observer->OnLogin(userId);
            observer->OnLoginExtra({});
        });
    }
}

void CLoginBiz::SetOrgIds(const std::vector<int64_t>& ids) {
    {
        const std::lock_guard lock(mutex_);
        orgIds_.clear();
        appendNew(orgIds_, ids);
    }
    CGlobalConfigBiz::instance()->setString(TQ_GLOBAL_KEY_LAST_LOGIN_ORG_IDS, jsonDump(ids));
}

void CLoginBiz::SetActiveOrgIds(const std::vector<int64_t>& ids) {
    const std::lock_guard lock(mutex_);
    activeOrgIds_ = ids;
}

bool CLoginBiz::adoptOrganisations(const LoginStruct& result, std::optional<int64_t> lastOrgId) {
    orgIds_.clear();
    appendNew(orgIds_, result.orgIds);
    appendNew(orgIds_, result.furtherOrgIds);
    activeOrgIds_.insert(activeOrgIds_.end(), result.furtherOrgIds.begin(), result.furtherOrgIds.end());
    if (orgIds_.empty()) {
        orgIds_ = {0};
        return false;
    }
    if (!lastOrgId)
        return false;
    currentOrgId_ = *lastOrgId;
    if (contains(orgIds_, currentOrgId_))
        return false;
    currentOrgId_ = CGlobalConfigBiz::instance()->isAppBranch("edu") ? orgIds_.front() : 0;
    return true;
}

int64_t CLoginBiz::GetServerTimeMs() const {
    return os::millisSinceBoot() + serverTimeOffset_;
}

std::string CLoginBiz::GetCookies(Cookies& cookies) const {
    const std::lock_guard lock(mutex_);
    if (cookies_.empty())
        return {};
    cookies = cookies_;
    return "cookie";
}

void CLoginBiz::SetCookies(const Cookies& cookies) {
    const std::lock_guard lock(mutex_);
    cookies_ = cookies;
}
