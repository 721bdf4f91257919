// A top department listed with everyone under it, from the page's call to the frame that draws its members, on the
// large account (50,000 members in 2,000 departments) and on the account of a tenth. On the large one the answer is
// over 10 MB, as a top department holds a good part of the organisation. Ours: the client's own page asks the contact
// module through the bridge and draws the members into its directory list. The floor, in one process: one recursive
// query on a connection of its own to the client's contacts file, the same records written as the same JSON, and that
// JSON handed as a string to a bare view with the page's style, which parses it as our page parses the bridge's
// answers and draws it in the same way. Both read from a warm cache: each side has a round before the timed ones, and
// the floor keeps its connection across rounds as the client keeps its own. Both pages stamp the frame that draws the
// rows (bench/drawn.h says why there). The listing crosses no link, so the sandbox holds nothing back.

#include "bench/bare_view.h"
#include "bench/last_call.h"
#include "bench/stored_tables.h"
#include "business/records/directory.h"
#include "business/records/json_record.h"
#include "store/tables/org_user_table.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QApplication>
#include <QWebEngineView>

#include <fmt/format.h>

using namespace KVNDB;
using namespace std::chrono_literals;

namespace {

constexpr int kRounds = 5;
constexpr auto kLongestSync = 20min;
/// How long the client goes without a remote call before it counts as done with its sign-in: while it works, its
/// calls follow one another within a fraction of a second.
constexpr auto kSettled = 3s;
constexpr char kBareMembersSwitch[] = "--bare-members";

struct Size {
    const char* suffix;
    sandbox::AccountSize account;
};
constexpr Size kLarge{"", sandbox::kLargeAccount};
constexpr Size kTenth{"/tenth", sandbox::kTenthAccount};

constexpr char kMembersBelow[] = "WITH RECURSIVE below(deptId) AS (SELECT ?1 UNION SELECT d.deptId FROM tq_department d"
                                 " JOIN below b ON d.parentDeptId=b.deptId AND d.orgId=?2)"
                                 " SELECT u.* FROM tq_org_user u WHERE u.orgId=?2 AND u.deptId IN below";

/// `drawMembers(list, members)`: the members as the rows of the list, in place of what it held, each with the name
/// and the line below it that the directory shows.
constexpr char kDrawMembersScript[] = R"(function drawMembers(list, members) {
  const rows = document.createDocumentFragment();
  for (const member of members) {
    const lines = document.createElement('div');
    lines.className = 'lines';
    lines.append(Object.assign(document.createElement('span'), { textContent: member.name }),
                 Object.assign(document.createElement('small'),
                               { textContent: [member.title, member.mobile].filter(Boolean).join(' · ') }));
    const row = document.createElement('li');
    row.append(lines);
    rows.append(row);
  }
  list.replaceChildren(rows);
})";

/// Who is listed, as "uid/deptId", in order, so that two listings in another order compare.
using Listed = std::vector<std::string>;

/// The generator numbers an organisation's departments from here, the top ones first.
int64_t topDepartment(const sandbox::Organisation& organisation) {
    for (const auto& [deptId, department] : organisation.departments) {
        if (department.parentDeptId == 0)
            return deptId;
    }
    bench::require(false, "the organisation has a top department");
    return 0;
}

/// How many the department and those below it hold.
size_t membersBelow(const sandbox::Organisation& organisation, int64_t top) {
    std::multimap<int64_t, int64_t> children;
    for (const auto& [deptId, department] : organisation.departments)
        children.emplace(department.parentDeptId, deptId);
    size_t count = 0;
    for (std::vector<int64_t> due{top}; !due.empty();) {
        const int64_t deptId = due.back();
        due.pop_back();
        if (const auto members = organisation.members.find(deptId); members != organisation.members.end())
            count += members->second.size();
        for (auto [child, end] = children.equal_range(deptId); child != end; ++child)
            due.push_back(child->second);
    }
    return count;
}

/// The floor's process: a connection of its own to a client's contacts file, kept across rounds, and a view with the
/// page's style. Its arguments: the file, the key's folder, the organisation and the department. Each line on its
/// standard input has it list the department and the view draw the answer's JSON; once drawn, it says "drawn", when
/// the frame was drawn and when the listing began, and on the next line who was listed.
int showBareMembers(int argc, char** argv) {
    const QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    bench::require(arguments.size() == 6, "the bare view is told what to list");
    const bench::Connection connection(bench::openBare(arguments[2].toStdString(), arguments[3].toStdString()),
                                       sqlite3_close);
    const bench::Prepared below = bench::prepare(connection.get(), kMembersBelow);
    const int64_t orgId = arguments[4].toLongLong();
    const int64_t deptId = arguments[5].toLongLong();

    QWebEngineView view;
    double began = 0;
    std::vector<TQUIOrgUser> members;
    // The title carries the stamp out of the page: the time that it takes to come is not measured.
    QObject::connect(&view, &QWebEngineView::titleChanged, [&](const QString& title) {
        if (!title.startsWith("drawn "))
            return;
        std::string listed;
        for (const TQUIOrgUser& member : members)
            listed += fmt::format("{}/{} ", member.uid, member.deptId);
        fmt::print("{} {}\n{}\n", title.toStdString(), began, listed);
        std::fflush(stdout);
    });
    // In the directory's place in the page, below a header as high as the page's, so that as many rows show.
    bench::require(
        bench::showWithPageStyle(
            view, QString("<main><section><header></header><ul id='directory-list' class='rows'></ul></section></main>"
                          "<script>%1\n%2\n"
                          "function show(members) {"
                          "  const list = document.getElementById('directory-list');"
                          "  drawMembers(list, members);"
                          "  drawn(() => null, (seen, at) => (document.title = `drawn ${at}`));"
                          "}</script>")
                      .arg(bench::kDrawnScript, kDrawMembersScript)),
        "the page's style is found");

    const bench::InputLines input([&](const std::string&) {
        began = bench::epochMilliseconds();
        members.clear();
        sqlite3_bind_int64(below.get(), 1, deptId);
        sqlite3_bind_int64(below.get(), 2, orgId);
        while (sqlite3_step(below.get()) == SQLITE_ROW)
            members.emplace_back(bench::rowAt<TqOrgUser>(below.get()));
        sqlite3_reset(below.get());
        // As a string, parsed in the page, as our page takes the bridge's answers.
        view.page()->runJavaScript(
            QString("show(JSON.parse(%1))").arg(bench::jsString(JSONHelper::toJsonArrayText(members))));
    });
    return QApplication::exec();
}

double listBarely(test::ChildProcess& view, Listed& listed) {
    view.write("list\n");
    const QList<QByteArray> drawn = view.nextLine().split(' ');
    bool stamped = false;
    bool began = false;
    const double at = drawn.size() == 3 && drawn[0] == "drawn" ? drawn[1].toDouble(&stamped) : 0;
    const double start = stamped ? drawn[2].toDouble(&began) : 0;
    bench::require(stamped && began && std::isfinite(at) && at > start, "the bare view stamped its members' frame");
    listed.clear();
    for (const QByteArray& member : view.nextLine().split(' '))
        listed.push_back(member.toStdString());
    std::erase(listed, std::string());
    std::ranges::sort(listed);
    return at - start;
}

/// In the client's page: the department asked for through the page's own bridge, its members drawn into the
/// directory's list, and the time of the call, of the frame that drew them, and who was listed.
QString listingInPage(int64_t deptId) {
    return QString(R"((async () => {
  %1
  %2
  const { call } = await import(new URL('js/bridge.js', location.href).href);
  const list = document.getElementById('directory-list');
  const calledAt = performance.timeOrigin + performance.now();
  const members = await call('contact', 'getUsersByDepartmentIds', { orgId: %3, deptIds: [%4], isRecursive: true });
  drawMembers(list, members);
  const at = await new Promise((resolve) => drawn(() => null, (seen, at) => resolve(at)));
  return { calledAt, at, listed: members.map((member) => `${member.uid}/${member.deptId}`) };
})())")
        .arg(bench::kDrawnScript, kDrawMembersScript)
        .arg(sandbox::kOrganisation)
        .arg(deptId);
}

double listInPage(test::Client& client, int64_t deptId, Listed& listed) {
    const nlohmann::json shown = client.page().evaluate(listingInPage(deptId));
    bench::require(shown.at("at").is_number(), "the page stamped its members' frame");
    listed = shown.at("listed").get<Listed>();
    std::ranges::sort(listed);
    return shown.at("at").get<double>() - shown.at("calledAt").get<double>();
}

/// The client's contacts file, and the folder named for the key it is under.
std::pair<QString, QString> contactsFileOf(const test::Client& client) {
    QDirIterator found(client.home().path(), {kContactsFile}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    bench::require(found.hasNext(), "the client stored its directory");
    const QFileInfo file(found.next());
    return {file.filePath(), file.dir().dirName()};
}

void measure(const Size& size) {
    // Outlives the sandbox, which calls it.
    bench::LastCall lastCall(kSettled);
    sandbox::Sandbox platform;
    sandbox::generateAccount(*platform.world(), size.account);
    platform.rpc().intercept(lastCall.noting());
    int64_t deptId = 0;
    size_t expected = 0;
    {
        const auto world = platform.world();
        const sandbox::Organisation& organisation = world->organisations.at(sandbox::kOrganisation);
        deptId = topDepartment(organisation);
        expected = membersBelow(organisation, deptId);
    }

    test::Client client(platform);
    client.start();
    client.signIn(sandbox::kEmployee);
    // The directory is stored, and nothing else of the sign-in goes on beside the rounds.
    lastCall.waitUntilQuiet(kLongestSync);
    bench::require(lastCall.quiet(), "the client never stopped calling");
    client.click("document.querySelector('#tabs [data-tab=directory]')");
    Listed ours;
    bench::require(listInPage(client, deptId, ours) > 0 && ours.size() == expected, "the page lists the department");

    const auto [file, userKey] = contactsFileOf(client);
    test::ChildProcess view(
        QCoreApplication::applicationFilePath(),
        {kBareMembersSwitch, file, userKey, QString::number(sandbox::kOrganisation), QString::number(deptId)});
    bench::require(view.nextLine() == "loaded", "the bare view has a page");
    Listed floor;
    listBarely(view, floor);

    const int rounds = bench::roundsOr(kRounds);
    bench::compare(
        fmt::format("department{}", size.suffix), rounds, [&] { return listInPage(client, deptId, ours); },
        [&] { return listBarely(view, floor); });
    bench::require(ours.size() == expected && ours == floor, "both list the same members");
    view.closeWriteChannel();
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], kBareMembersSwitch) == 0)
        return showBareMembers(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        measure(kTenth);
        if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
            measure(kLarge);
        return EXIT_SUCCESS;
    });
}
