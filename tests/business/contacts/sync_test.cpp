#include "base/in_flight.h"
#include "business/contacts/directory_sync.h"
#include "net/lorq/codec.h"
#include "store/database/transaction.h"
#include "store/tables/department_table.h"
#include "tests/business/contacts/directory.h"
#include "tests/support/earlier_run.h"

#include <QDirIterator>

#include <csignal>

using namespace std::chrono_literals;
using sandbox::RpcFault;
using test::Directory;

namespace {

constexpr int64_t kSecond = Directory::kSecond;
constexpr int64_t kFirstId = Directory::kFirstId;
/// Part of every generated member's address.
constexpr char kInEveryMember[] = "korvane";

struct Shape {
    int departments;
    int members;
};

/// One department in several pages, and many departments written in several transactions.
class FirstLogin : public testing::TestWithParam<Shape> {};

TEST_P(FirstLogin, CopiesEverythingAndTheNextFetchesNothing) {
    Directory directory(GetParam().departments, GetParam().members);
    // Shared with the callback, which stays with the contacts singleton after the test.
    const auto firstSyncs = std::make_shared<std::atomic<int>>(0);
    directory.contacts.setFirstSyncCallback([firstSyncs](const std::string&) { ++*firstSyncs; });

    directory.synchronise();
    EXPECT_TRUE(Directory::stored() == directory.onServer());
    ASSERT_EVENTUALLY(!Directory::isIndexing());
    EXPECT_EQ(Directory::indexed(kInEveryMember), static_cast<size_t>(GetParam().members));
    EXPECT_EQ(directory.finishes, 1);

    const size_t requests = directory.memberRequests();
    directory.synchronise();
    EXPECT_EQ(directory.memberRequests(), requests);
    EXPECT_EQ(*firstSyncs, 1);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FirstLogin, testing::Values(Shape{1, 7000}, Shape{30, 12000}));

TEST(DirectorySync, FetchesOnlyWhatChanged) {
    Directory directory(20, 100);
    directory.synchronise();
    const size_t requests = directory.memberRequests();
    {
        const auto world = directory.world();
        sandbox::Organisation& organisation = world->organisations.at(kSecond);
        KVNS::OrgUserInfo renamed = organisation.members[kFirstId].front();
        renamed.name = "Quentin";
        organisation.place(renamed);

        KVNS::OrgUserInfo moved = organisation.members[kFirstId + 1].front();
        organisation.remove(moved.uid, moved.deptId);
        moved.deptId = kFirstId + 2;
        organisation.place(moved);

        organisation.departments.at(kFirstId + 2).deptName = "Legal";
        organisation.departments.erase(kFirstId + 19);
        organisation.members.erase(kFirstId + 19);
        world->accounts.at(sandbox::kEmployee).orgIds = {kSecond};
    }
    directory.synchronise();

    EXPECT_EQ(Directory::stored(), directory.onServer());
    EXPECT_EQ(directory.memberRequests() - requests, 3u);
    EXPECT_EVENTUALLY(Directory::indexed("quentin") == 1);
}

TEST(DirectorySync, FetchesAtTheNextLoginWhatWasRefused) {
    for (Directory directory(6, 30); const char* method : {"getOrgInfo", "getDepts", "getUsersSegment"}) {
        SCOPED_TRACE(method);
        directory.world()->organisations.at(kSecond).place(
            {.uid = std::ssize(std::string_view(method)), .name = method});
        directory.rpc().failNext(method, RpcFault::refusal(500), directory.finishes == 0 ? 2 : 1);
        directory.synchronise();
        EXPECT_NE(Directory::stored(), directory.onServer());
        directory.synchronise();
        EXPECT_EQ(Directory::stored(), directory.onServer());
    }
}

// A member row that the database refuses, here because it would name the member twice in one department, leaves out
// only that row: the department is not fetched again at every login for it.
TEST(DirectorySync, ARefusedMemberRowDoesNotKeepItsDepartmentPending) {
    Directory directory(2, 4);
    constexpr int64_t kTwice = 4242;
    const auto changeFirstDepartment = [&](const auto& change) {
        const auto world = directory.world();
        sandbox::Organisation& organisation = world->organisations.at(kSecond);
        change(organisation.members[kFirstId]);
        organisation.touch(kFirstId);
    };
    for (const int64_t deptId : {kFirstId, kFirstId + 1})
        directory.world()->organisations.at(kSecond).place({.uid = kTwice, .deptId = deptId, .name = "Twice"});
    directory.synchronise();

    changeFirstDepartment([&](std::vector<KVNS::OrgUserInfo>& members) {
        std::ranges::find(members, kTwice, &KVNS::OrgUserInfo::uid)->deptId = kFirstId + 1;
        members.push_back({.uid = 4343, .deptId = kFirstId, .name = "Newcomer"});
    });
    directory.synchronise();
    EXPECT_TRUE(Directory::stored().contains(fmt::format("{}/{} 4343 Newcomer", kSecond, kFirstId)));
    const size_t requests = directory.memberRequests();
    directory.synchronise();
    EXPECT_EQ(directory.memberRequests(), requests);
}

int64_t departmentAskedFor(const sandbox::RpcCall& call) {
    Lorq::Unpacker in(call.payload);
    std::string mobile;
    int64_t orgId = 0;
    int32_t offset = 0;
    int32_t count = 0;
    Lorq::Defaulted<int64_t, -1> deptId;
    Lorq::readFields(in, 4, mobile, orgId, offset, count, deptId);
    return deptId;
}

// A department step that learns of a newer version while the members are asked for marks the department again. The
// members fetched before are not those of that version, so the mark has to outlast their writing.
TEST(DirectorySync, KeepsTheMarkOfADepartmentRaisedWhileItsMembersWereAskedFor) {
    Directory directory(3, 9);
    directory.synchronise();
    constexpr int64_t kRaised = kFirstId + 1;
    {
        const auto world = directory.world();
        sandbox::Organisation& organisation = world->organisations.at(kSecond);
        KVNS::OrgUserInfo renamed = organisation.members[kRaised].front();
        renamed.name = "Quentin";
        organisation.place(renamed);
    }
    std::atomic<bool> raised = false;
    directory.rpc().intercept([&](const sandbox::RpcCall& call) {
        if (call.method != "getUsersSegment" || departmentAskedFor(call) != kRaised || raised.exchange(true))
            return RpcFault();
        KVNPlatform::Transaction step(KVNDB::TqDepartmentDao::instance()->GetDatabase());
        step.run("UPDATE tq_department SET svrVersion=svrVersion+1, version=? WHERE deptId=? and orgId=?",
                 DirectorySync::kMembersPending, kRaised, kSecond);
        EXPECT_TRUE(step.commit());
        return RpcFault();
    });
    directory.synchronise();
    ASSERT_TRUE(raised);
    const auto department = KVNDB::TqDepartmentDao::instance()->SelectVersionsByDeptIdAndOrgId(kRaised, kSecond);
    ASSERT_TRUE(department);
    EXPECT_EQ(department->version, DirectorySync::kMembersPending);
    // The others were not raised, and are done with.
    EXPECT_EQ(KVNDB::TqDepartmentDao::instance()->CountWhere(
                  {"orgId=? and version=?", kSecond, DirectorySync::kMembersPending}),
              1);
}

/// A page of members that the server gives for every request, never marked as the last.
class EndlessPages : public testing::TestWithParam<std::vector<KVNS::OrgUserInfo>> {};

// The end flag is optional: a page that brings nothing new ends a department as well.
TEST_P(EndlessPages, EndADepartmentOnceTheyBringNothingNew) {
    Directory directory(1, 3);
    directory.rpc().intercept([page = GetParam()](const sandbox::RpcCall& call) {
        if (call.method != "getUsersSegment")
            return RpcFault();
        return RpcFault{.answer = sandbox::packAnswer(0, page, false)};
    });
    directory.synchronise();
    // Three departments, each asked until a page is empty or holds only members already received.
    EXPECT_EQ(directory.memberRequests(), GetParam().empty() ? 3u : 6u);
}

INSTANTIATE_TEST_SUITE_P(EmptyOrRepeated, EndlessPages,
                         testing::Values(std::vector<KVNS::OrgUserInfo>(),
                                         std::vector<KVNS::OrgUserInfo>{{.uid = 4242, .name = "Echo"}}));

TEST(DirectorySync, ConvergesAfterBeingKilledHalfway) {
    const int status = test::inEarlierProcess([] {
        Directory directory(20, 200);
        int requests = 0;
        directory.rpc().intercept([&](const sandbox::RpcCall& call) {
            if (call.method == "getUsersSegment" && ++requests == 10)
                ::raise(SIGKILL);
            return RpcFault();
        });
        directory.synchronise();
    });
    ASSERT_TRUE(WIFSIGNALED(status));

    Directory directory(20, 200);
    directory.synchronise();
    EXPECT_EQ(Directory::stored(), directory.onServer());
    ASSERT_EVENTUALLY(!Directory::isIndexing());
    EXPECT_EQ(Directory::indexed(kInEveryMember), 200u);
}

TEST(DirectorySync, LeavesNothingOfOneUserInTheNextOnesDatabase) {
    Directory directory(400, 800);
    directory.rpc().intercept([](const sandbox::RpcCall& call) {
        return RpcFault{.delay = call.uid == sandbox::kEmployee && call.method == "getUsersSegment" ? 20ms : 0ms};
    });
    directory.signIn();
    ASSERT_EVENTUALLY(directory.memberRequests() > 5);

    directory.synchronise(sandbox::kColleague);
    EXPECT_EQ(Directory::stored(), directory.onServer(sandbox::kColleague));
    EXPECT_EQ(directory.finishes, 1);
}

TEST(DirectorySync, MakesNoFurtherCallOnceItsUserHasLeft) {
    // Once logged out, the next page would not even be sent, yet would hold the queue for its whole time-out. Pages
    // never end here, so a fetch that went on would show. Only the departments already asked about come in after.
    Directory directory(1, 3);
    std::atomic<bool> left = false;
    std::atomic<int> callsAfterLeaving = 0;
    std::atomic<int64_t> pages = 0;
    directory.rpc().intercept([&](const sandbox::RpcCall& call) {
        if (call.method != "getUsersSegment" || call.uid != sandbox::kEmployee)
            return RpcFault();
        if (left.exchange(true))
            ++callsAfterLeaving;
        else
            directory.contacts.OnLogout(sandbox::kEmployee);
        const std::vector<KVNS::OrgUserInfo> page{{.uid = ++pages, .name = "someone"}};
        return RpcFault{.answer = sandbox::packAnswer(0, page, false)};
    });
    directory.signIn();
    ASSERT_EVENTUALLY(left);

    directory.synchronise(sandbox::kColleague);
    EXPECT_LT(callsAfterLeaving, static_cast<int>(kCallsInFlight));
    EXPECT_EQ(directory.finishes, 1);
}

TEST(DirectorySync, RebuildsADamagedOrUnfinishedIndex) {
    Directory directory(4, 40);
    directory.synchronise();
    ASSERT_EVENTUALLY(!Directory::isIndexing());

    int damaged = 0;
    for (QDirIterator file(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         file.hasNext();) {
        if (file.next().contains("/Users_8/"))
            damaged += !test::writeFile(file.filePath(), test::randomBytes(4096)).isEmpty();
    }
    ASSERT_GT(damaged, 0);
    directory.synchronise();
    ASSERT_EVENTUALLY(!Directory::isIndexing());
    EXPECT_EQ(Directory::indexed(kInEveryMember), 40u);

    // The flag of one organisation is met when the other's build ends, on the queue that its rebuild must wait for.
    KVNPlatform::OBSearch::GetInstance()->RemoveEntry(Directory::indexKey());
    CUserConfigBiz::instance()->setBool("kUserKeyInContactSearchBuilding_8", true);
    directory.world()->organisations.at(sandbox::kOrganisation).touch(0);
    const int before = directory.finishes;
    directory.contacts.OnLogin(sandbox::kEmployee);
    ASSERT_EVENTUALLY(directory.finishes > before && !Directory::isIndexing());
    EXPECT_EQ(Directory::indexed(kInEveryMember), 40u);
}

} // namespace
