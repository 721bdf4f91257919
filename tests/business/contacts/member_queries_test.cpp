#include "tests/business/contacts/directory.h"

using test::Directory;
using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace {

constexpr int64_t kTree = 99;

/// The tree 1 > (3 > 5, 2 > 4), with 3 stored before 2, and the two departments 6 and 7 each the other's parent.
void storeTree() {
    KVNDB::Rows<KVNDB::TqDepartment> departments;
    for (const auto& [deptId, parentDeptId] : {std::pair{1, 0}, {3, 1}, {2, 1}, {4, 2}, {5, 3}, {6, 7}, {7, 6}})
        departments.push_back(std::make_shared<KVNDB::TqDepartment>(
            KVNDB::TqDepartment{.deptId = deptId, .orgId = kTree, .parentDeptId = parentDeptId}));
    ASSERT_TRUE(KVNDB::TqDepartmentDao::instance()->InsertList(departments));

    auto& members = *KVNDB::TqOrgUserDao::instance();
    KVNPlatform::Transaction transaction(members.GetDatabase());
    for (const auto& [uid, deptId] :
         {std::pair{"a", 4}, {"a", 1}, {"b", 2}, {"b", 3}, {"c", 4}, {"d", 5}, {"e", 6}, {"f", 7}, {"g", 8}}) {
        KVNDB::TqOrgUser row{.uid = uid, .orgId = kTree, .deptId = deptId};
        ASSERT_TRUE(members.insertIn(transaction, row));
    }
    ASSERT_TRUE(transaction.commit());
}

TEST(MemberQueries, ListADepartmentTreeDepthFirstAndEachMemberOnceOnEachWayDown) {
    Directory directory(1, 10);
    directory.synchronise();
    storeTree();

    const auto listed = [&](const std::vector<int64_t>& deptIds) {
        std::vector<std::string> uids;
        for (const TQUIOrgUser& member : directory.contacts.GetUsersByDepartmentIds(kTree, deptIds, true))
            uids.push_back(member.uid + std::to_string(member.deptId));
        return uids;
    };
    // a under 1 hides a under 4; b, in two sibling subtrees, comes in both.
    EXPECT_THAT(listed({1}), ElementsAre("a1", "b3", "d5", "b2", "c4"));
    EXPECT_THAT(listed({1, 2}), ElementsAre("a1", "b3", "d5", "b2", "c4", "b2", "a4", "c4"));
    EXPECT_THAT(listed({6}), ElementsAre("e6", "f7"));
    EXPECT_THAT(listed({8}), ElementsAre("g8"));
}

/// The uids of the administrators shown with a department, or with the organisation for 0, in no set order.
std::vector<std::string> adminsOf(const Directory& directory, int64_t deptId) {
    std::vector<std::string> uids;
    for (const TQUIUserMinInfo& admin : directory.contacts.GetOrgOrDepartmentInfo(kTree, deptId).admins)
        uids.push_back(admin.uid);
    return uids;
}

TEST(MemberQueries, ADepartmentShowsItsOwnAdministratorsAndTheOrganisationItsHeads) {
    Directory directory(1, 10);
    directory.synchronise();
    storeTree();
    ASSERT_TRUE(KVNDB::TqDepartmentDao::instance()->InsertList(
        {std::make_shared<KVNDB::TqDepartment>(KVNDB::TqDepartment{.deptId = 0, .orgId = kTree})}));

    // The client never writes this table, so the rows come as from a file that something else filled.
    KVNPlatform::Transaction transaction(KVNDB::TqDeptadmininfoDao::instance()->GetDatabase());
    for (const auto& [uid, roles, deptIds] : {std::tuple{"of3", "[3]", "[3]"},
                                              {"of2and3", "[1,3]", "[2,3]"},
                                              {"head", "[5]", "[]"},
                                              {"founder", "[0]", ""},
                                              {"notAnAdmin", "[1]", "[3]"},
                                              {"garbled", "[3", "[3]"},
                                              {"notAList", "{\"3\":3}", "[3]"}})
        ASSERT_TRUE(transaction
                        .run("INSERT INTO tq_deptadmininfo(orgId, mobile, uid, roles, deptIds) VALUES (?, ?, ?, ?, ?)",
                             kTree, std::string(uid), std::string(uid), std::string(roles), std::string(deptIds))
                        .succeeded());
    ASSERT_TRUE(transaction.commit());

    EXPECT_THAT(adminsOf(directory, 3), UnorderedElementsAre("of3", "of2and3"));
    EXPECT_THAT(adminsOf(directory, 2), UnorderedElementsAre("of2and3"));
    EXPECT_THAT(adminsOf(directory, 0), UnorderedElementsAre("head", "founder"));
    EXPECT_THAT(adminsOf(directory, 5), testing::IsEmpty());
}

} // namespace
