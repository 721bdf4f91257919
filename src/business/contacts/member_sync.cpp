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
/// About how many members are written in one transaction. It holds the file for others only as long as it writes.
constexpr size_t kMembersPerCommit = 5000;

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

/// In the caller's transaction, in which the inserted rows get their ids. A row that the database refuses is left
/// out: it would be refused the same way at every later login. False once the transaction has ended by itself.
bool SaveOrgUsers(KVNPlatform::Transaction& transaction, int64_t deptId, MemberChanges& changes) {
    auto& table = *TqOrgUserDao::instance();
    bool allStored = true;
    for (TqOrgUser& row : changes.inserts)
        allStored &= table.insertIn(transaction, row);
    for (const int64_t id : changes.deletedIds)
        allStored &= transaction.run("DELETE FROM tq_org_user WHERE id=?", id).succeeded();
    for (const TqOrgUser& row : changes.updates)
        allStored &= table.updateIn(transaction, row);
    if (!allStored && transaction.isOpen())
        LOG_WARN("[Contacts] department {} is stored without the member rows that were refused", deptId);
    return transaction.isOpen();
}

/// Clears the departments' marks, in the caller's transaction, each only while its server version is still the one
/// that it had when its members were asked for: a department step that raised it meanwhile has marked it again, and
/// the members fetched before would not be the ones of that version.
void UpdateDepartmentVersions(KVNPlatform::Transaction& transaction, const Rows<DepartmentVersion>& finished) {
    for (const auto& row : finished)
        transaction.run("UPDATE tq_department SET version=? WHERE id=? and svrVersion=?",
                        std::max<int64_t>(row->svrVersion, 0), row->id, row->svrVersion);
}

/// A department whose members have arrived, waiting to be written with the next few.
struct Arrived {
    int64_t deptId = 0;
    /// As it was stored before its members were asked for; null when it was not.
    Row<DepartmentVersion> department;
    std::optional<std::vector<KVNS::OrgUserInfo>> members;
};

/// The departments of the batch in one transaction, their members and then their cleared marks, so that a mark is
/// never cleared without its rows. A commit writes every index page that it has touched, and a department's members
/// are spread over all of them: a commit per department would cost many times the rows themselves. No savepoint per
/// department either, since each would copy every page it touches. Each department is merged inside, so that it sees
/// the members that those before it brought. Gives the search nodes, none unless the batch is stored.
SearchIndexes::Items storeDepartments(int64_t orgId, std::vector<Arrived> batch) {
    KVNPlatform::Transaction transaction(TqOrgUserDao::instance()->GetDatabase());
    Rows<DepartmentVersion> finished;
    SearchIndexes::Items items;
    for (Arrived& arrived : batch) {
        // One that is gone meanwhile has nothing left to store.
        if (!arrived.department || !TqDepartmentDao::instance()->SelectVersionsByDeptIdAndOrgId(arrived.deptId, orgId))
            continue;
        MemberChanges changes = MergeDepartmentUsers(orgId, arrived.deptId, std::move(*arrived.members));
        if (!SaveOrgUsers(transaction, arrived.deptId, changes))
            break;
        finished.push_back(arrived.department);
        std::ranges::move(changes.reworded, std::back_inserter(items));
        for (const TqOrgUser& row : changes.inserts) {
            if (row.id != 0)
                items.push_back({row.id, SearchIndexes::GetOrgUserSearchText(row)});
        }
    }
    UpdateDepartmentVersions(transaction, finished);
    // A refused row makes the commit report a failure, though the rest is stored.
    transaction.commit();
    return transaction.committed() ? std::move(items) : SearchIndexes::Items{};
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
    size_t nodeCount = 0;
    // Stores a batch, and hands its members to the index unless the index is to be made again from the table.
    // Without the user nothing is written: the departments keep their marks for the next login.
    const auto store = [this, orgId, indexWasIncomplete, &nodeCount](std::vector<Arrived>& batch) {
        SearchIndexes::Items items;
        user_->whileSignedIn([&] { items = storeDepartments(orgId, std::move(batch)); });
        nodeCount += items.size();
        if (!indexWasIncomplete)
            indexes_.addMembers(orgId, std::move(items));
    };
    // As they are before any member is asked for.
    std::unordered_map<int64_t, Row<DepartmentVersion>> versions;
    user_->whileSignedIn([&] {
        for (Row<DepartmentVersion>& row : TqDepartmentDao::instance()->SelectVersionsWhere({"orgId=?", orgId}))
            versions[row->deptId] = std::move(row);
    });
    std::vector<Arrived> batch;
    size_t batched = 0;
    bool userLeft = false;
    // A batch is written while the next one arrives.
    WriteBehind writer;
    fetchInOrder(
        deptIds.size(),
        [&](size_t i) {
            const auto department = versions.find(deptIds[i]);
            return Arrived{deptIds[i], department == versions.end() ? nullptr : department->second,
                           fetchMembers(orgId, deptIds[i])};
        },
        [&](size_t i, Arrived& fetched) {
            if (fetched.members) {
                batched += fetched.members->size() + 1;
                batch.push_back(std::move(fetched));
            }
            if (batched >= kMembersPerCommit || (i + 1 == deptIds.size() && !batch.empty())) {
                writer.run([&store, batch = std::move(batch)]() mutable { store(batch); });
                batch.clear();
                batched = 0;
            }
            userLeft = !user_->isSignedIn();
            return !userLeft;
        });
    writer.wait();
    if (userLeft)
        return;

    LOG_DEBUG("start build users index for org: {}, user count is {}", orgId, nodeCount);
    if (indexWasIncomplete)
        indexes_.BuildOrgUserSearchIndex(orgId);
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
