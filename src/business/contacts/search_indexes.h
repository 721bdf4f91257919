#pragma once

#include "business/contacts/contacts_user.h"
#include "store/searchengine/ob_search.h"
#include "store/tables/org_user_table.h"

/// Keeps a user's search indexes: one of the members of each organisation, and one of all departments.
/// A stored flag marks a member index from before its rows change until it is saved, so that a build which the
/// process did not live to finish is made again.
class SearchIndexes {
public:
    using Items = std::vector<KVNPlatform::OBEntryNode>;

    explicit SearchIndexes(std::shared_ptr<ContactsUser> user) : user_(std::move(user)) {}

    std::string GetOrgUserSearchKey(int64_t orgId) const;
    static std::string GetSearchBuildingFlagKey(int64_t orgId);
    static std::string GetOrgUserSearchText(const KVNDB::TqOrgUser& member);

    /// Sets the flag, and tells whether it was set already: the index then lacks more than the coming changes.
    bool beginBuild(int64_t orgId) const;
    void addMembers(int64_t orgId, Items items) const;
    /// Starts over from the stored members.
    void BuildOrgUserSearchIndex(int64_t orgId) const;
    /// Has the index saved. Then, on a pool thread, clears the flag and runs `afterwards`.
    void finishBuild(int64_t orgId, std::function<void()> afterwards = {}) const;

    void RebuildOrgUserSearchIndex(int64_t orgId) const;
    /// Rebuilds those that are flagged and not being built.
    void ResumeOrgUserSearchIndexBuilds() const;
    /// Rebuilds the damaged ones too.
    void repairMemberIndexes() const;
    void RebuildDepartmentSearchIndex() const;

private:
    std::shared_ptr<ContactsUser> user_;
};
