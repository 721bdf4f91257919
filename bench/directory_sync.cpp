// A first synchronisation of 50,000 members in 2,000 departments, search index included, against bare inserts of the
// same rows in one transaction: the barest store of a directory that arrives whole.

#include "bench/bare_statement.h"
#include "business/contacts/contacts_biz.h"
#include "store/settings/config_biz.h"
#include "tests/support/isolation.h"
#include "tests/support/platform/platform.h"
#include "tests/support/wait.h"

#include <QCoreApplication>

using namespace KVNDB;
using namespace std::chrono_literals;

namespace {

constexpr int64_t kOrgId = 8;
constexpr int kDepartments = 2000;
constexpr int kMembers = 50000;
constexpr int kRounds = 5;

/// Leaves the tables on the new user's database.
double synchroniseNewUser(test::Platform& platform) {
    const std::string uid = std::to_string(platform.world()->tick());
    platform.world()->accounts[uid] = {.uid = uid, .mobile = uid, .orgIds = {kOrgId}};
    QObject receiver;
    bool finished = false;
    QObject::connect(CContactsBiz::instance(), &CContactsBiz::sigAllUserDataSyncFinished, &receiver,
                     [&] { finished = true; });
    const auto isIndexed = [&] {
        return finished && !CUserConfigBiz::instance()->getBool("kUserKeyInContactSearchBuilding_8");
    };
    const double time = bench::milliseconds([&] {
        platform.beginSignIn(uid);
        bench::require(test::waitFor(isIndexed, 5min), "the synchronisation ends");
    });
    bench::require(TqOrgUserDao::instance()->CountWhere({}) == kMembers, "every member is stored");
    return time;
}

double insertSameRowsBare() {
    auto& table = *TqOrgUserDao::instance();
    const Rows<TqOrgUser> rows = table.SelectWhere({});

    const std::string userKey = "bare-" + CContactsBiz::instance()->GetCurrentUid();
    table.SetUser(userKey, kContactsFile);
    const Schema schema({.name = "tq_org_user", .declarations = {{"id", kAutoKey}}}, kColumnsOf<TqOrgUser>);
    bench::BareStatement insert(userKey, kContactsFile, schema.insertSql());
    const double time = bench::milliseconds([&] { insert.insertAll(rows); });
    bench::require(table.CountWhere({}) == kMembers, "every row is inserted");
    return time;
}

int run(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    test::Platform platform({.recording = false});
    sandbox::generateOrganisation(*platform.world(), kOrgId, kDepartments, kMembers);
    const auto floor = [&] {
        const double time = insertSameRowsBare();
        platform.signOut();
        return time;
    };
    bench::compare(
        "directory-sync", kRounds, [&] { return synchroniseNewUser(platform); }, floor);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Headless, [&] { return run(argc, argv); });
}
