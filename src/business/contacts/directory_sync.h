#pragma once

#include "business/contacts/search_indexes.h"
#include "store/tables/department_table.h"
#include "store/tables/organization_table.h"

class CContactsBiz;

/// One login's run at bringing the stored directory in step with the server, by versions: organisations, then their
/// departments, then the members of those that changed. A department keeps the version kMembersPending until its
/// members are stored, so that a run which was cut short is taken up by the next.
class DirectorySync {
public:
    static constexpr int64_t kMembersPending = -1;

    struct TQOrgVersionInfo {
        int64_t contactsVersion;
        int64_t activeUserVersion;
    };
    /// The server's versions of the organisations whose copy is older.
    using Outdated = std::map<int64_t, TQOrgVersionInfo>;

    DirectorySync(CContactsBiz& contacts, std::shared_ptr<ContactsUser> user);

    // directory_sync.cpp

    /// Also removes the organisations that the user has left.
    Outdated checkNew();
    void DownloadContactsWithOrgIdVersionDic(const Outdated& outdated);
    /// What is left to do when no organisation is outdated.
    void ResumeUserSync();

private:
    /// The departments whose members are to be fetched, by organisation.
    using Pending = std::map<int64_t, std::vector<int64_t>>;

    void RemoveStaleOrgs();
    KVNDB::Row<KVNDB::TqOrganization> downloadOrganisation(int64_t orgId);
    void FinishOrgSync();
    void SyncOrgLogos();
    void SyncOrgActiveUsers();
    void NotifyUserSyncFinished();

    // department_sync.cpp

    bool SyncOrgDepartments(KVNDB::TqOrganization& organisation, int64_t activeUserVersion);
    Pending CollectPendingDepartments();

    // member_sync.cpp

    void SyncDepartmentUsers(const Pending& pending);
    void syncOrganisationMembers(int64_t orgId, const std::vector<int64_t>& deptIds, bool isLast);
    std::optional<std::vector<KVNS::OrgUserInfo>> fetchMembers(int64_t orgId, int64_t deptId) const;

    CContactsBiz& contacts_;
    std::shared_ptr<ContactsUser> user_;
    SearchIndexes indexes_;
    std::string mobile_;
};
