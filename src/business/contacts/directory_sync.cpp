// DirectorySync: the version check, the organisations themselves, and the steps that close a run.

#include "business/contacts/directory_sync.h"

#include "base/field_list.h"
#include "base/json.h"
#include "base/log.h"
#include "base/web_events.h"
#include "business/contacts/contacts_biz.h"
#include "business/session/login_biz.h"
#include "net/services/directory.h"
#include "store/settings/config_biz.h"
#include "store/settings/config_keys.h"

using namespace KVNDB;

namespace {

constexpr int kAnyAppType = -1;

bool ActivateOrgUsers(const std::vector<std::string>& uids) {
    // Without the test, the first login would rewrite every row that it has just stored.
    KVNPlatform::Transaction transaction(TqOrgUserDao::instance()->GetDatabase());
    const Where inactive{"activated<>1 and uid in (?)", InList(uids)};
    transaction.run("UPDATE tq_org_user SET activated = 1" + inactive.clause(), inactive.values());
    return transaction.commit();
}

Row<TqOrganization> storeOrganisation(int64_t orgId, const KVNS::OrgInfo& info) {
    auto& table = *TqOrganizationDao::instance();
    const Row<TqOrganization> stored = table.SelectByOrgId(orgId);
    auto row =
        stored ? stored : std::make_shared<TqOrganization>(TqOrganization{.orgId = orgId, .validateVersion = -1});
    // The row stays under the id that was asked for.
    Fields::copyFields<Fields::NotCopied<&TqOrganization::orgId>>(*row, info);
    if (stored && !table.Update(orgId, row))
        LOG_ERROR("error update, orgId = {}", orgId);
    else if (!stored && !table.Insert(row))
        LOG_ERROR("error insert orgId = {}", orgId);
    return row;
}

} // namespace

DirectorySync::DirectorySync(CContactsBiz& contacts, std::shared_ptr<ContactsUser> user)
    : contacts_(contacts), user_(std::move(user)), indexes_(user_), mobile_(CLoginBiz::instance()->GetMobile()) {}

DirectorySync::Outdated DirectorySync::checkNew() {
    LOG_DEBUG("----start to checkNew contacts data----- ");
    ContactsClient::ByOrg current;
    ContactsClient::ByOrg unused;
    ContactsClient::ByOrg active;
    std::map<int64_t, KVNS::OrgConfigInfo> configs;
    const int code = ContactsClient::get()->checkVer(kAnyAppType, {}, {}, current, unused, active, configs);
    LOG_INFO("Contract checkUpdate:apptype:{},currentOrg.size:{},activeOrg.size:{},configOrg.size:{},ret:{}",
             kAnyAppType, current.size(), active.size(), configs.size(), code);
    if (code != 0) {
        LOG_ERROR("checkNew contacts failure, ret({})", code);
        return {};
    }

    Outdated outdated;
    user_->whileSignedIn([&] {
        ContactsUser::Versions stored;
        std::vector<int64_t> orgIds;
        for (const auto& [orgId, version] : current) {
            orgIds.push_back(orgId);
            // Organisation 0 says that there is none; it never has a version of ours.
            if (orgId != 0)
                stored[orgId] = TqOrganizationDao::instance()->SelectByOrgId(orgId) ? user_->versions[orgId] : 0;
            if (orgId == 0 || stored[orgId] < version)
                outdated[orgId] = {version, active[orgId]};
        }
        user_->configs = configs;
        user_->versions = stored;
        CLoginBiz::instance()->SetActiveOrgIds({});
        CLoginBiz::instance()->SetOrgIds(orgIds);
        RemoveStaleOrgs();
    });
    LOG_DEBUG("end to checkNew---- local------------");
    return outdated;
}

void DirectorySync::RemoveStaleOrgs() {
    for (const auto& row : TqOrganizationDao::instance()->SelectOrgDbOrgIdWhere({})) {
        if (user_->versions.contains(row->orgId))
            continue;
        // Its own row goes last: that is how the next check would find what an interrupted removal has left.
        TqOrgUserDao::instance()->DeleteWhere({"orgId=?", row->orgId});
        TqDepartmentDao::instance()->DeleteByOrgId(row->orgId);
        TqOrganizationDao::instance()->DeleteByOrgId(row->orgId);
    }
}

void DirectorySync::DownloadContactsWithOrgIdVersionDic(const Outdated& outdated) {
    LOG_DEBUG("DownloadContactsWithOrgIdVersionDic- org count ({})", outdated.size());
    std::map<int64_t, Row<TqOrganization>> organisations;
    for (const auto& [orgId, versions] : outdated)
        organisations[orgId] = downloadOrganisation(orgId);
    FinishOrgSync();

    ContactsUser::Versions reached;
    for (const auto& [orgId, row] : organisations) {
        if (!row)
            LOG_ERROR("org not orgId = {}", orgId);
        else if (row->orgType != TqOrganization::kWithoutDepartments &&
                 SyncOrgDepartments(*row, outdated.at(orgId).activeUserVersion))
            reached[orgId] = outdated.at(orgId).contactsVersion;
    }
    indexes_.RebuildDepartmentSearchIndex();
    user_->whileSignedIn([&] {
        reached.merge(user_->versions);
        user_->versions = reached;
        user_->saveVersions();
    });

    SyncOrgLogos();
    SyncDepartmentUsers(CollectPendingDepartments());
    LOG_INFO("All newData syncLoadFinished");
}

void DirectorySync::ResumeUserSync() {
    FinishOrgSync();
    if (const Pending pending = CollectPendingDepartments(); !pending.empty()) {
        SyncDepartmentUsers(pending);
    } else {
        NotifyUserSyncFinished();
        indexes_.ResumeOrgUserSearchIndexBuilds();
    }
    LOG_INFO("All newData syncLoadFinished");
}

Row<TqOrganization> DirectorySync::downloadOrganisation(int64_t orgId) {
    if (!user_->isSignedIn())
        return nullptr;
    KVNS::OrgInfo info;
    const int code = ContactsClient::get()->getOrgInfo(orgId, info);
    LOG_INFO("Contract downloadOrginfo 2 :uid:{},orgid:{},name:{},ret:{}", user_->uid(), orgId, info.orgName, code);
    Row<TqOrganization> row;
    if (code != 0)
        LOG_ERROR("getOrgInfo error.ret = {}, orgId = {}, uid = {}", code, orgId, user_->uid());
    else
        user_->whileSignedIn([&] { row = storeOrganisation(orgId, info); });
    return row;
}

void DirectorySync::FinishOrgSync() {
    if (!user_->isSignedIn())
        return;
    emit contacts_.sigOrganizationSyncFinished();
    bool isFirst = false;
    user_->whileSignedIn([&] {
        isFirst = CUserConfigBiz::instance()->getBool(TQ_USER_KEY_FIRST_SYNC_ORG_DATA, true);
        if (isFirst)
            CUserConfigBiz::instance()->setBool(TQ_USER_KEY_FIRST_SYNC_ORG_DATA, false);
    });
    if (isFirst)
        contacts_.notifyFirstSync(user_->uid());
}

void DirectorySync::SyncOrgLogos() {
    if (!user_->isSignedIn())
        return;
    KVNS::OrgLogoResult unused;
    std::map<int64_t, std::string> logos;
    if (const int code = EntSrvClient::get()->getOrgLogo(CLoginBiz::instance()->GetOrgIds(), unused, logos)) {
        LOG_ERROR("EntSrvClient::getOrgLogo failed! {}", code);
        return;
    }
    user_->whileSignedIn(
        [&] { CUserConfigBiz::instance()->setString(TQ_USER_KEY_LAST_ORG_LOG_INFO_VERSION, jsonDump(logos)); });
}

void DirectorySync::SyncOrgActiveUsers() {
    Rows<TqOrganization> organisations;
    user_->whileSignedIn([&] { organisations = TqOrganizationDao::instance()->SelectWhere({}); });
    for (const auto& organisation : organisations) {
        // As for every call of a run: none once the user has left.
        if (!user_->isSignedIn())
            return;
        std::vector<std::string> uids;
        int32_t version = 0;
        const int code =
            ContactsClient::get()->getOrgActiveUser(organisation->orgId, organisation->validateVersion, uids, version);
        const auto store = [&] {
            if ((uids.empty() || ActivateOrgUsers(uids)) && organisation->validateVersion < version)
                TqOrganizationDao::instance()->UpdateValidateVersionByOrgId(organisation->orgId,
                                                                            OrgValidateVersion{version});
        };
        if (code != 0 || !user_->whileSignedIn(store))
            LOG_ERROR("ContactsClient getOrgActiveUser error {}", code);
    }
}

void DirectorySync::NotifyUserSyncFinished() {
    SyncOrgActiveUsers();
    if (!user_->isSignedIn())
        return;
    emit contacts_.sigAllUserDataSyncFinished();
    ZRJSProcessManager::instance()->raise("contact.user.syncfinish");
}
