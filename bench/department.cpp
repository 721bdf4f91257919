// A top department listed with everyone under it, as a page asks the contact module for it, in a directory of 50,000
// members in 2,000 departments and in one of a tenth of that. The floor: one recursive query on a second keyed
// connection, and the same records written as the same JSON.

#include "base/user_paths.h"
#include "bench/bare_statement.h"
#include "business/contacts/contacts_biz.h"
#include "business/records/directory.h"
#include "business/records/json_record.h"
#include "store/tables/org_user_table.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/wait.h"

#include <QApplication>

#include <fmt/format.h>

using namespace KVNDB;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 5;
constexpr char kUid[] = "880001";

struct Directory {
    const char* suffix;
    int64_t orgId;
    int departments;
    int members;
};
constexpr Directory kLarge{"", 9, 2000, 50000};
constexpr Directory kTenth{"/tenth", 8, 200, 5000};

/// The generator numbers an organisation's departments from here, the top ones first.
int64_t topDepartment(sandbox::Sandbox& platform, int64_t orgId) {
    for (const auto& [deptId, department] : platform.world()->organisations.at(orgId).departments) {
        if (department.parentDeptId == 0)
            return deptId;
    }
    bench::require(false, "the organisation has a top department");
    return 0;
}

/// The uids, in order, so that two listings in another order compare.
std::vector<std::string> uidsOf(const nlohmann::json& members) {
    std::vector<std::string> uids;
    for (const nlohmann::json& member : members)
        uids.push_back(member.at("uid").get<std::string>() + '/' + std::to_string(member.at("deptId").get<int64_t>()));
    std::ranges::sort(uids);
    return uids;
}

double listThroughPage(test::TestPage& page, int64_t orgId, int64_t deptId, std::string& answer) {
    const nlohmann::json params{{"orgId", orgId}, {"deptIds", {deptId}}, {"isRecursive", true}};
    return bench::milliseconds([&] {
        const std::string callbackId = page.send("contact", "getUsersByDepartmentIds", params);
        // Without a timer's poll, which would round the call up.
        while (page.answers(callbackId).empty()) {
            QCoreApplication::processEvents();
            std::this_thread::yield();
        }
        answer = page.answers(callbackId).front().result;
    });
}

double listBarely(int64_t orgId, int64_t deptId, std::string& answer) {
    bench::BareStatement query(UserPathHelper::instance()->userKey(kUid), kContactsFile,
                               "WITH RECURSIVE below(deptId) AS (SELECT ?1 UNION SELECT d.deptId FROM tq_department d"
                               " JOIN below b ON d.parentDeptId=b.deptId AND d.orgId=?2)"
                               " SELECT u.* FROM tq_org_user u WHERE u.orgId=?2 AND u.deptId IN below");
    return bench::milliseconds([&] {
        query.bind(1, deptId);
        query.bind(2, orgId);
        std::vector<TQUIOrgUser> members;
        while (sqlite3_step(query) == SQLITE_ROW)
            members.emplace_back(query.row<TqOrgUser>());
        sqlite3_reset(query);
        answer = JSONHelper::toJsonArrayText(members);
    });
}

void measure(sandbox::Sandbox& platform, test::TestPage& page, const Directory& directory, int rounds) {
    const int64_t deptId = topDepartment(platform, directory.orgId);
    std::string ours;
    std::string floor;
    bench::compare(
        fmt::format("department{}", directory.suffix), rounds,
        [&] { return listThroughPage(page, directory.orgId, deptId, ours); },
        [&] { return listBarely(directory.orgId, deptId, floor); });
    const auto listed = uidsOf(nlohmann::json::parse(ours));
    bench::require(!listed.empty() && listed == uidsOf(nlohmann::json::parse(floor)), "both list the same members");
}

int run(int argc, char** argv) {
    const QApplication application(argc, argv);
    auto& platform = *new test::Platform({.recording = false});
    const bool largeToo = qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY");
    std::vector<Directory> directories{kTenth};
    if (largeToo)
        directories.push_back(kLarge);
    sandbox::Account account{.uid = kUid, .mobile = kUid};
    for (const Directory& directory : directories) {
        sandbox::generateOrganisation(*platform.world(), directory.orgId, directory.departments, directory.members);
        account.orgIds.push_back(directory.orgId);
    }
    platform.world()->accounts[kUid] = account;

    test::TestPage page;
    QObject receiver;
    bool synchronised = false;
    QObject::connect(CContactsBiz::instance(), &CContactsBiz::sigAllUserDataSyncFinished, &receiver,
                     [&] { synchronised = true; });
    platform.beginSignIn(kUid);
    bench::require(test::waitFor([&] { return synchronised; }, 10min), "the directory is synchronised");
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : kRounds;
    for (const Directory& directory : directories)
        measure(platform, page, directory, rounds);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] { return run(argc, argv); });
}
