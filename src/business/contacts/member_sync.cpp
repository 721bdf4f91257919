// DirectorySync: the members of the departments that are marked.

#include "base/field_list.h"
#include "base/in_flight.h"
#include "base/log.h"
#include "business/contacts/directory_sync.h"
#include "net/services/directory.h"

#include <unordered_map>
#include <unordered_set>

using namespace KVNDB;

namespace {

constexpr int kPageSize = 3000;

struct MemberChanges {
    std::vector<TqOrgUser> inserts;
    std::vector<TqOrgUser> updates;
    std::vector<int64_t> deletedIds;
    /// For the index: the stored members whose words have changed.
    SearchIndexes::Items reworded;
};

TqOrgUser rowOf(int64_t orgId, KVNS::OrgUserInfo info) {
    TqOrgUser row{.uid = std::to_string(info.uid),
                  .orgId = orgId,
                  // The record's byte is widened with its sign.
                  .sex = static_cast<int8_t>(info.sex),
                  .updateFlag = 1};
    Fields::copyFields<Fields::NotCopied<&TqOrgUser::uid, &TqOrgUser::sex>>(row, std::move(info));
    return row;
}

/// A change of the job code, the custom code or the industry alone is not worth a write.
bool IsSameOrgUser(const TqOrgUser& one, const TqOrgUser& other) {
    const auto compared = [](const TqOrgUser& row) {
        return std::tie(row.deptId, row.sequence, row.activated, row.mobile, row.title, row.name, row.pinyin, row.sex,
                        row.email, row.homePhone, row.personalCellPhone, row.shortNum, row.shortNum2, row.workPhone,
                        row.workPhone2, row.virtualCellPhone, row.remark, row.departmentIds, row.virtualCode, row.fax,
                        row.shortPinyin, row.customField, row.externalId, row.externalData);
    };
    return compared(one) == compared(other);
}

bool isStored(const TqOrgUser& row) {
    return TqOrgUserDao::instance()->CountWhere({"uid=? and orgId=? and deptId=?", row.uid, row.orgId, row.deptId}) > 0;
}

MemberChanges MergeDepartmentUsers(int64_t orgId, int64_t deptId, std::vector<KVNS::OrgUserInfo> received) {
    std::unordered_map<std::string, Row<TqOrgUser>> leftOver;
    for (const auto& row : TqOrgUserDao::instance()->SelectWhere({"orgId=? and deptId=?", orgId, deptId}))
        leftOver[row->uid] = row;

    MemberChanges changes;
    for (KVNS::OrgUserInfo& info : received) {
        TqOrgUser row = rowOf(orgId, std::move(info));
        const auto stored = leftOver.extract(row.uid);
        if (!stored) {
            // A record that names another department may have come with that one already.
            if (row.deptId == deptId || !isStored(row))
                changes.inserts.push_back(std::move(row));
            continue;
        }
        const TqOrgUser& before = *stored.mapped();
        row.id = before.id;
        row.activated = before.activated != 0 ? before.activated : row.activated;
        if (IsSameOrgUser(row, before))
            continue;
        if (std::string text = SearchIndexes::GetOrgUserSearchText(row);
            text != SearchIndexes::GetOrgUserSearchText(before))
            changes.reworded.push_back({row.id, std::move(text)});
        changes.updates.push_back(std::move(row));
    }
    for (const auto& [uid, row] : leftOver)
        changes.deletedIds.push_back(row->id);
    return changes;
}

/// One transaction, in which the inserted rows get their ids. True once it is stored, even without a row that the
/// database refused: that row would be refused the same way at every later login.
bool SaveOrgUsers(int64_t deptId, MemberChanges& changes) {
    auto& table = *TqOrgUserDao::instance();
    KVNPlatform::Transaction transaction(table.GetDatabase());
    for (TqOrgUser& row : changes.inserts)
        table.insertIn(transaction, row);
    for (const int64_t id : changes.deletedIds)
        transaction.run("DELETE FROM tq_org_user WHERE id=?", id);
    for (const TqOrgUser& row : changes.updates)
        table.updateIn(transaction, row);
    if (!transaction.commit() && transaction.committed())
        LOG_WARN("[Contacts] department {} is stored without the member rows that were refused", deptId);
    return transaction.committed();
}

/// Clears the departments' marks.
bool UpdateDepartmentVersions(const Rows<DepartmentVersion>& finished) {
    KVNPlatform::Transaction transaction(TqDepartmentDao::instance()->GetDatabase());
    for (const auto& row : finished)
        transaction.run("UPDATE tq_department SET version=? WHERE id=?", std::max<int64_t>(row->svrVersion, 0),
                        row->id);
    return transaction.commit();
}

} // namespace

void DirectorySync::SyncDepartmentUsers(const Pending& pending) {
    for (const auto& [orgId, deptIds] : pending)
        syncOrganisationMembers(orgId, deptIds, orgId == pending.rbegin()->first);
    LOG_INFO("finish update dept user----------");
    NotifyUserSyncFinished();
    LOG_INFO("finish build when recv data contacts---- - ");
}

void DirectorySync::syncOrganisationMembers(int64_t orgId, const std::vector<int64_t>& deptIds, bool isLast) {
    const bool indexWasIncomplete = indexes_.beginBuild(orgId);
    SearchIndexes::Items items;
    Rows<DepartmentVersion> finished;

    struct Fetched {
        Row<DepartmentVersion> department;
        std::optional<std::vector<KVNS::OrgUserInfo>> members;
    };
    bool userLeft = false;
    fetchInOrder(
        deptIds.size(),
        [&](size_t i) {
            Fetched fetched;
            user_->whileSignedIn([&] {
                fetched.department = TqDepartmentDao::instance()->SelectVersionsByDeptIdAndOrgId(deptIds[i], orgId);
            });
            if (fetched.department)
                fetched.members = fetchMembers(orgId, deptIds[i]);
            return fetched;
        },
        [&](size_t i, Fetched& fetched) {
            if (fetched.members) {
                user_->whileSignedIn([&] {
                    MemberChanges changes = MergeDepartmentUsers(orgId, deptIds[i], std::move(*fetched.members));
                    if (SaveOrgUsers(deptIds[i], changes))
                        finished.push_back(fetched.department);
                    std::ranges::move(changes.reworded, std::back_inserter(items));
                    for (const TqOrgUser& row : changes.inserts) {
                        if (row.id != 0)
                            items.push_back({row.id, SearchIndexes::GetOrgUserSearchText(row)});
                    }
                });
            }
            userLeft = !user_->isSignedIn();
            return !userLeft;
        });
    if (userLeft)
        return;
    if (!user_->whileSignedIn([&] { UpdateDepartmentVersions(finished); }))
        return;

    LOG_DEBUG("start build users index for org: {}, user count is {}", orgId, items.size());
    if (indexWasIncomplete)
        indexes_.BuildOrgUserSearchIndex(orgId);
    else
        indexes_.addMembers(orgId, std::move(items));
    indexes_.finishBuild(orgId, [indexes = indexes_, orgId, isLast] {
        LOG_INFO("did end finishing build users index for org: {}", orgId);
        if (isLast) {
            indexes.ResumeOrgUserSearchIndexBuilds();
            LOG_INFO("AllFinished build when recv data contacts---- - ");
        }
    });
}

std::optional<std::vector<KVNS::OrgUserInfo>> DirectorySync::fetchMembers(int64_t orgId, int64_t deptId) const {
    std::vector<KVNS::OrgUserInfo> members;
    std::unordered_set<int64_t> seen;
    int offset = 0;
    for (bool end = false; !end;) {
        // After a logout the call would not even be sent, yet would hold the queue for its whole time-out.
        if (!user_->isSignedIn())
            return std::nullopt;
        std::vector<KVNS::OrgUserInfo> page;
        if (const int code =
                ContactsClient::get()->getUsersSegment(mobile_, orgId, offset, kPageSize, deptId, page, end)) {
            LOG_ERROR("ContactsClient::get()->getUsersSegment failed. orgId = {}, deptId = {}, ret = ({})", orgId,
                      deptId, code);
            return std::nullopt;
        }
        offset += static_cast<int>(page.size());
        // The end flag is optional, so a page that brings nothing new ends the list too.
        std::erase_if(page, [&](const KVNS::OrgUserInfo& member) { return !seen.insert(member.uid).second; });
        end |= page.empty();
        std::ranges::move(page, std::back_inserter(members));
    }
    return members;
}
