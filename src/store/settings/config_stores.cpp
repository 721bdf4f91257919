// How the two configuration stores keep their values in tables.

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "store/database/database_manager.h"
#include "store/settings/config_biz.h"
#include "store/tables/config_tables.h"

#include <memory>
#include <shared_mutex>
#include <thread>

using namespace KVNDB;
using KVNPlatform::KVNDatabaseManager;

namespace {

/// Whether every setting of the earlier file now has a row. One that is there already is newer, and stays.
bool copyEarlierSettings() {
    TqGlobalconfigDao::instance()->SetUser(kGlobalUserKey, kEarlierGlobalConfigFile);
    const auto rows = TqGlobalconfigDao::instance()->trySelectAll();
    if (!rows)
        return false;
    auto* current = TqGlobalconfigexDao::instance();
    bool complete = true;
    for (const auto& row : *rows)
        complete &= current->Insert(TqGlobalconfigex{row->key, row->value}) || current->SelectByGkey(row->key);
    return complete;
}

void migrateEarlierFile() {
    if (!fileExistsStd(KVNDatabaseManager::DatabasePath(kGlobalUserKey, kEarlierGlobalConfigFile)))
        return;
    if (copyEarlierSettings())
        KVNDatabaseManager::GetInstance().DeleteDatabase(kGlobalUserKey, kEarlierGlobalConfigFile);
    else
        LOG_ERROR("[Config] {} could not be taken over, and is kept", kEarlierGlobalConfigFile);
}

} // namespace

void CGlobalConfigBiz::open() {
    const auto lock = lockForWriting();
    TqGlobalconfigexDao::instance()->SetUser(kGlobalUserKey, kGlobalConfigFile);
    migrateEarlierFile();
    for (const auto& row : TqGlobalconfigexDao::instance()->SelectWhere({}))
        setCachedValue(row->gkey, row->value);
}

void CGlobalConfigBiz::openInBackground() {
    // Readers wait from before the thread starts, so that none can see the values half loaded.
    auto opened = std::make_shared<std::promise<void>>();
    loadAsync(opened->get_future().share());
    std::thread([this, opened] {
        open();
        opened->set_value();
    }).detach();
}

bool CGlobalConfigBiz::isAppBranch(const QString& branch) const {
    return toQString(getString("appbranch")).compare(branch, Qt::CaseInsensitive) == 0;
}

void CGlobalConfigBiz::saveValue(const std::string& key, const std::string& value) {
    auto* table = TqGlobalconfigexDao::instance();
    if (table->SelectByGkey(key))
        table->UpdateByGkey(key, TqGlobalconfigex{key, value});
    else
        table->Insert(TqGlobalconfigex{key, value});
}

void CGlobalConfigBiz::removeValue(const std::string& key) {
    TqGlobalconfigexDao::instance()->DeleteByGkey(key);
}

void CUserConfigBiz::openForUser(const std::string& uid, const std::function<bool()>& wanted) {
    const std::unique_lock open(openMutex_);
    if (wanted && !wanted())
        return;
    {
        const std::lock_guard state(stateMutex_);
        uid_.clear();
    }
    {
        const auto lock = lockForWriting();
        clearCache();
        TqUserconfigDao::instance()->SetUser(UserPathHelper::instance()->userKey(uid), kContactsFile);
        for (const auto& row : TqUserconfigDao::instance()->SelectWhere({}))
            setCachedValue(row->key, row->value);
    }
    std::vector<std::function<void()>> released;
    {
        const std::lock_guard state(stateMutex_);
        uid_ = uid;
        released = takeWaiting(uid);
    }
    for (const auto& task : released)
        task();
}

std::string CUserConfigBiz::uid() const {
    const std::lock_guard state(stateMutex_);
    return uid_;
}

CUserConfigBiz::Opening::Opening(CUserConfigBiz& settings, std::string uid)
    : settings_(settings), uid_(std::move(uid)) {
    const std::lock_guard state(settings_.stateMutex_);
    settings_.openings_.insert(uid_);
}

CUserConfigBiz::Opening::~Opening() {
    std::vector<std::function<void()>> released;
    {
        const std::lock_guard state(settings_.stateMutex_);
        settings_.openings_.erase(settings_.openings_.find(uid_));
        // The open itself ends before its mark does.
        released = settings_.takeWaiting(uid_);
        // A sign-in overtaken before its open leaves its tasks behind; they are for nobody now.
        if (settings_.willNotOpenFor(uid_))
            settings_.waiting_.erase(uid_);
    }
    settings_.openingsEnded_.notify_all();
    for (const auto& task : released)
        task();
}

void CUserConfigBiz::waitForOpenings(const std::string& uid) const {
    std::unique_lock state(stateMutex_);
    openingsEnded_.wait(state, [&] { return !openings_.contains(uid); });
}

bool CUserConfigBiz::useFor(const std::string& uid, const std::function<void()>& use) const {
    waitForOpenings(uid);
    const std::shared_lock open(openMutex_);
    if (this->uid() != uid)
        return false;
    use();
    return true;
}

std::vector<std::function<void()>> CUserConfigBiz::takeWaiting(const std::string& uid) {
    std::vector<std::function<void()>> released;
    if (!isOpenFor(uid))
        return released;
    const auto [begin, end] = waiting_.equal_range(uid);
    for (auto task = begin; task != end; ++task)
        released.push_back(std::move(task->second));
    waiting_.erase(begin, end);
    return released;
}

void CUserConfigBiz::whenOpenFor(const std::string& uid, std::function<void()> task) {
    {
        const std::lock_guard state(stateMutex_);
        if (willNotOpenFor(uid))
            return;
        if (!isOpenFor(uid)) {
            waiting_.emplace(uid, std::move(task));
            return;
        }
    }
    task();
}

void CUserConfigBiz::saveValue(const std::string& key, const std::string& value) {
    auto* table = TqUserconfigDao::instance();
    if (table->SelectByKey(key))
        table->Update(key, TqUserconfig{key, value});
    else
        table->Insert(TqUserconfig{key, value});
}

void CUserConfigBiz::removeValue(const std::string& key) {
    TqUserconfigDao::instance()->DeleteByKey(key);
}
