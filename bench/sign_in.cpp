// A first sign-in on a busy user's account over a link of 30 ms, at its full size and at a tenth. "sign-in" runs from
// Return in the login window to the first chat rows in the page; "synced" on to every chat shown with its unread count,
// and the last department listed from what the client has stored. The floor of the first: the same login round trips
// and one chat-list call from a bare client, and a bare view drawing the same rows. The floor of the second: the
// remote calls that the client made until then, made again by a bare client with up to eight in flight, plus the rows
// that the client stored, inserted with bare SQL in a transaction per table. "next-day" starts the client again on what
// it stored, so its floor starts its bare view from scratch beside a login with the kept cookies. Our page and the bare
// view stamp the frame that first draws the rows themselves, in the same way (bench/drawn.h says why there), and each
// figure ends at that stamp rather than at the benchmark's next look at the page. Until the main window's splash screen
// closes, a moment after the page has loaded, it covers the page: rows drawn before that are not yet seen, so the first
// rows count from the later of the two.

#include "sandbox/server/api/sign_in.h"
#include "bench/bare_view.h"
#include "bench/client_page.h"
#include "bench/stored_tables.h"
#include "bench/support/comparison.h"
#include "net/http/http_request.h"
#include "net/lorq/core_services.h"
#include "net/services/login.h"
#include "net/services/single_chat.h"
#include "tests/net/services/token_session.h"
#include "tests/support/client/client.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fmt/format.h>

#include <condition_variable>

using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kRounds = 5;
constexpr auto kLongestSync = 20min;
constexpr int kBareInFlight = 8;
constexpr int kBareTimeoutMs = 60000;
/// How long a client goes without a remote call before it counts as done with a sign-in. While it works, its calls
/// follow one another within a fraction of a second; once done it makes none, as the connection's heartbeats are
/// frames that the sandbox does not count as calls.
constexpr double kSettledMs = 3000;
/// How long after it has shown all a client may go on calling before it counts as never settling.
constexpr auto kLongestSettle = 1min;

/// What the page shows once the client has caught up with the sandbox.
struct Goal {
    int chats = 0;
    int unread = 0;
    int64_t lastDepartment = 0;
    int lastDepartmentMembers = 0;
};

Goal goalOf(sandbox::Sandbox& platform) {
    const auto world = platform.world();
    Goal goal;
    for (const sandbox::Chat* chat : bench::employeeChats(*world)) {
        ++goal.chats;
        goal.unread += chat->unreadCount(sandbox::kEmployee) > 0;
    }
    const sandbox::Organisation& organisation = world->organisations.at(sandbox::kOrganisation);
    goal.lastDepartment = organisation.departments.rbegin()->first;
    goal.lastDepartmentMembers = static_cast<int>(organisation.members.at(goal.lastDepartment).size());
    return goal;
}

/// When the page first showed all that the client has to catch up with, as it stamped it, or none after the
/// patience. The directory counts as shown once the client's store lists the last department's members.
std::optional<double> syncedAt(sandbox::Sandbox& platform, test::Client& client, const Goal& goal, int patienceMs) {
    const int unread = bench::unreadOnServer(platform);
    const QString expression =
        QString("shownLog.watchListing(%1, %2, %3).then(() => shownLog.first((shown) => shown.rows >= %4 && "
                "shown.badges >= %5 && shown.unread === %6 && shownLog.listedAt !== null, %7))"
                ".then((found) => found && { at: Math.max(found.at, shownLog.listedAt), late: found.late })")
            .arg(sandbox::kOrganisation)
            .arg(goal.lastDepartment)
            .arg(goal.lastDepartmentMembers)
            .arg(goal.chats)
            .arg(goal.unread - 1)
            .arg(unread)
            .arg(patienceMs);
    const auto at = bench::evaluateWaiting(client, bench::withShownLog(expression));
    // The page opens the first chat, which reads it, and the server then counts it read too: the page must show the
    // count that the server has at the end.
    if (!at || !at->is_object() || bench::unreadOnServer(platform) != unread)
        return std::nullopt;
    bench::require(!at->value("late", false) && at->at("at").is_number(), "the page stamped when it showed all");
    return at->at("at").get<double>();
}

/// When the splash screen over the main window closed, after `since`, as the client logged it to the millisecond on the
/// system clock.
double splashClosedAfter(const test::Client& client, double since) {
    static const QRegularExpression closed(R"(^\[([0-9-]+ [0-9:.]+)\]\[\w+\]\[tid:\d+\]:\[UI\] splash window closed)",
                                           QRegularExpression::MultilineOption);
    // The log writes down only whole milliseconds.
    constexpr double kLogResolution = 1;
    for (auto lines = closed.globalMatch(QString::fromUtf8(client.log())); lines.hasNext();) {
        const QDateTime at = QDateTime::fromString(lines.next().captured(1), "yyyy-MM-dd HH:mm:ss.zzz");
        if (at.isValid() && static_cast<double>(at.toMSecsSinceEpoch()) + kLogResolution >= since)
            return static_cast<double>(at.toMSecsSinceEpoch());
    }
    bench::require(false, "the client logged its splash screen's close");
    return 0;
}

struct Times {
    double firstRows = 0;
    double synced = 0;
    /// What the client asked of the sandbox and what it stored, for the floor.
    std::vector<sandbox::RpcCall> calls;
    std::vector<bench::StoredFile> stored;
};

/// Follows a sign-in that `begin` sets off, and that starts at the time that it returns, until the client has caught
/// up, and then ends the client. The page stamps what it shows, and the times are those stamps; the calls are those
/// made until then, as what the client asks later nobody waits for. With `settle` the client is ended only once it
/// has stopped calling, so that what it stored is the whole sign-in: a client ended at once does the rest of the work
/// as it starts again, and the next sign-in, ours and its floor, would count as much of it as was cut off, which
/// depends on how soon the page was found to show all.
Times followSignIn(sandbox::Sandbox& platform, test::Client& client, const std::function<double()>& begin,
                   bool settle) {
    const Goal goal = goalOf(platform);
    Times times;
    std::mutex callsMutex;
    std::vector<double> calledAt;
    platform.rpc().intercept([&](const sandbox::RpcCall& call) {
        const std::lock_guard lock(callsMutex);
        times.calls.push_back(call);
        calledAt.push_back(bench::epochMilliseconds());
        return sandbox::RpcFault();
    });
    client.page().runInEveryDocument(bench::kShownLog);
    const double start = begin();
    const auto deadline = std::chrono::steady_clock::now() + kLongestSync;
    const nlohmann::json firstRows = bench::firstShown(client, "(shown) => shown.rows > 0", deadline);
    const double rowsDrawn = firstRows.at("at").get<double>();
    bench::require(rowsDrawn > start, "the rows came after the sign-in began");
    std::optional<double> synced;
    while (!(synced = syncedAt(platform, client, goal, bench::kPagePatienceMs)))
        bench::require(std::chrono::steady_clock::now() < deadline, "the client did not catch up");
    times.synced = *synced - start;
    const auto quietFor = [&] {
        const std::lock_guard lock(callsMutex);
        return bench::epochMilliseconds() - (calledAt.empty() ? start : calledAt.back());
    };
    const auto settleBy = std::chrono::steady_clock::now() + kLongestSettle;
    while (settle && quietFor() < kSettledMs) {
        bench::require(std::chrono::steady_clock::now() < settleBy, "the client never stopped calling");
        QTest::qWait(100);
    }
    platform.rpc().intercept(nullptr);
    times.calls.resize(std::ranges::upper_bound(calledAt, *synced) - calledAt.begin());
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
    times.firstRows = std::max(rowsDrawn, splashClosedAfter(client, start)) - start;
    times.stored = bench::readStoredFiles(client.home().path());
    bench::require(bench::rowCount(times.stored) > 0, "the client stored rows");
    return times;
}

/// A first sign-in, from Return in the login window.
Times signInFirst(sandbox::Sandbox& platform, test::Client& client, bool settle) {
    return followSignIn(
        platform, client,
        [&] {
            client.start();
            client.typeLogin(sandbox::kEmployee);
            return bench::epochMilliseconds();
        },
        settle);
}

/// A sign-in that the client makes by itself as it starts, on what an earlier one stored.
Times signInAgain(sandbox::Sandbox& platform, test::Client& client) {
    return followSignIn(
        platform, client,
        [&] {
            const double start = bench::epochMilliseconds();
            client.start();
            return start;
        },
        true);
}

/// Kept in the page as `typedLog`: what the box typed into showed in each frame that followed an input, and when that
/// frame was drawn. `drawn(value, patience)` gives the time of the first frame that showed the value, or null after
/// the patience in milliseconds.
const QString kTypedLog = QString(R"((() => {
  if (window.typedLog) return;
  %1
  const records = [];
  const waiting = new Set();
  document.addEventListener('input', ({ target }) => drawn(() => target.value, (value, at) => {
    records.push({ value, at });
    waiting.forEach((check) => check());
  }), true);
  window.typedLog = {
    drawn: (value, patience) => new Promise((resolve) => {
      const check = () => {
        const found = records.find((record) => record.value === value);
        if (!found) return;
        waiting.delete(check);
        resolve(found.at);
      };
      waiting.add(check);
      check();
      setTimeout(() => {
        waiting.delete(check);
        resolve(null);
      }, patience);
    }),
  };
})())")
                              .arg(bench::kDrawnScript);

/// From a key pressed in the search box, as soon as the user can reach it, to the frame that draws the letter. The
/// keys go through one xdotool that is started beforehand, and the page stamps the frame.
std::vector<double> typeWhileSyncing(sandbox::Sandbox& platform) {
    constexpr int kKeys = 5;
    const Goal goal = goalOf(platform);
    test::Client client(platform);
    client.page().runInEveryDocument(bench::kShownLog);
    client.page().runInEveryDocument(kTypedLog);
    const std::unique_ptr<test::ChildProcess> keyboard = client.keyboard();
    client.start();
    client.typeLogin(sandbox::kEmployee);
    // Until the splash screen has gone, it covers the box and takes the pointer.
    client.waitForPage();
    client.click("document.getElementById('search')");
    // Otherwise the keys would measure a client at rest. Once they are typed, the list shows what they find.
    bench::require(!syncedAt(platform, client, goal, 0), "the client is still catching up when the keys are typed");
    std::vector<double> times;
    for (int key = 1; key <= kKeys; ++key) {
        const double pressed = bench::epochMilliseconds();
        keyboard->write("key a\n");
        bench::require(keyboard->waitForBytesWritten(), "xdotool takes the key");
        const auto drawn = bench::evaluateWaiting(
            client, QString("typedLog.drawn('%1', %2)").arg(QString(key, 'a')).arg(bench::kPagePatienceMs));
        bench::require(drawn && drawn->is_number() && drawn->get<double>() > pressed, "the page drew the letter");
        times.push_back(drawn->get<double>() - pressed);
    }
    keyboard->closeWriteChannel();
    client.process().terminate();
    bench::require(test::waitFor([&] { return client.home().processes().empty(); }), "the client does not end");
    return times;
}

/// An answer of the platform's HTTP interface, which must succeed.
KVNHttpRequest& askBarely(KVNHttpRequest& http, sandbox::Sandbox& platform, const char* path, bool post,
                          const http::Fields& cookies, const std::string& body = {}) {
    bench::require(http.SyncSendRequest(platform.http().url(path), post, cookies,
                                        {{"vorrin-version", "1.0.0"}, {"content-type", "application/json"}}, body,
                                        30) &&
                       http.httpStatus() == 200 && nlohmann::json::parse(http.responseText()).value("success", false),
                   fmt::format("the bare client is answered at {}", path));
    return http;
}

/// The login's round trips over HTTP and on the connection, as the client makes them: the password, unless the
/// cookies are kept from the day before, then the user and the choice of the organisation, then the connection's.
void logInBarely(sandbox::Sandbox& platform, bool withPassword) {
    http::Fields cookies;
    if (withPassword) {
        const std::string mobile = platform.world()->account(sandbox::kEmployee)->mobile;
        const std::string body = nlohmann::json{
            {"loginSrc", "pc"},
            {"client_type", "pc"},
            {"loginType", "ACCOUNT_PASSWORD"},
            {"username", mobile},
            {"password",
             sandbox::kPassword}}.dump();
        KVNHttpRequest http;
        for (const auto& [name, value] :
             askBarely(http, platform, sandbox::SignIn::kLogin, true, {}, body).GetResponseCookies())
            cookies.emplace(name, value);
    } else {
        cookies = {{"token", platform.world()->issueToken(sandbox::kEmployee)}, {"uid", sandbox::kEmployee}};
    }
    KVNHttpRequest userInfo;
    askBarely(userInfo, platform, sandbox::SignIn::kUserInfo, false, cookies);
    KVNHttpRequest selection;
    askBarely(selection, platform, sandbox::SignIn::kSelectOrg, true, cookies,
              nlohmann::json{{"orgCode", std::to_string(sandbox::kOrganisation)}}.dump());
    const int login = test::tokenLogin(sandbox::kEmployee, cookies.at("token"));
    bench::require(login == 0, fmt::format("the bare client logs in, not {}", login));
}

/// The bare client shares this process's one connection, which it drops before each round. A view that is not
/// given is started from scratch beside the login, as a client started anew starts its own.
double signInBarely(sandbox::Sandbox& platform, test::ChildProcess* loaded, bool withPassword) {
    LorqMgr::instance()->shutdown(false);
    std::unique_ptr<test::ChildProcess> started;
    const double start = bench::epochMilliseconds();
    if (!loaded)
        started = std::make_unique<test::ChildProcess>(QCoreApplication::applicationFilePath(),
                                                       QStringList{bench::kBareRowsSwitch});
    logInBarely(platform, withPassword);
    std::vector<KVNS::ChatRecord> chats;
    int64_t version = 0;
    bench::require(OfflineMsgClient::getChatList(0, 100'000, chats, version) == 0, "the chat list is answered");
    nlohmann::json rows = nlohmann::json::array();
    for (const KVNS::ChatRecord& chat : chats)
        rows.push_back({chat.groupId != 0 ? std::to_string(chat.groupId) : chat.peerName, chat.unreadCount});
    test::ChildProcess& view = loaded ? *loaded : *started;
    bench::require(loaded || view.nextLine() == "loaded", "the bare view has a page");
    view.write(QByteArray::fromStdString(rows.dump() + '\n'));
    const std::optional<double> drawn = bench::drawnAt(view.nextLine());
    bench::require(drawn && *drawn > start, "the bare view draws the rows");
    return *drawn - start;
}

/// Answers counted down, so that no more than a few calls wait at a time.
class InFlight : public Lorq::LorqCallback {
public:
    void onResponse(int code, const std::string&) override {
        const std::lock_guard lock(mutex_);
        --waiting_;
        failed_ = failed_ || code != Lorq::kOk;
        freed_.notify_one();
    }
    void add() {
        const std::lock_guard lock(mutex_);
        ++waiting_;
    }
    void waitUntilFewer(int than) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return waiting_ < than; });
    }
    bool failed() const { return failed_; }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    int waiting_ = 0;
    bool failed_ = false;
};

/// The key exchange, the login and the logout, which the bare client makes on a connection of its own.
bool belongsToSession(const sandbox::RpcCall& call) {
    return call.service == IMAllotClient::getLoginServer.kService || call.service == IMCoreClient::gkey.kService ||
           call.method == IMLoginClient::uidTokenLoginAi.name || call.method == BAASLoginClient::logout.name;
}

/// The client's calls again, in its order, but up to eight waiting at a time.
void callAgain(const std::vector<sandbox::RpcCall>& calls) {
    const auto inFlight = std::make_shared<InFlight>();
    for (const sandbox::RpcCall& call : calls) {
        if (belongsToSession(call))
            continue;
        inFlight->waitUntilFewer(kBareInFlight);
        inFlight->add();
        const Lorq::Request request{call.service, call.method, call.payload, kBareTimeoutMs};
        bench::require(Lorq::LorqClient::asyncCall(request, inFlight) == Lorq::kOk, "the bare call is queued");
    }
    inFlight->waitUntilFewer(1);
    bench::require(!inFlight->failed(), "every bare call is answered");
}

double syncBarely(sandbox::Sandbox& platform, const Times& ours, bool withPassword) {
    LorqMgr::instance()->shutdown(false);
    const QTemporaryDir folder;
    bench::BareCopy copy(folder.path(), ours.stored);
    return bench::milliseconds([&] {
        logInBarely(platform, withPassword);
        callAgain(ours.calls);
        copy.insertAll();
    });
}

/// Rounds of ours and of the floors in turn, reported as "<name>" for the first rows and "<syncedName>" for the rest.
/// `again` is for a client that signs in by itself as it starts, with the cookies that it kept.
void compareSignIns(const std::string& name, const std::string& syncedName, sandbox::Sandbox& platform,
                    test::ChildProcess& view, bool again, const std::function<Times()>& signIn) {
    std::vector<double> firstRows;
    std::vector<double> synced;
    std::vector<double> floor;
    std::vector<double> syncedFloor;
    // BENCH_ROUNDS takes fewer for a trial run.
    const int rounds =
        qEnvironmentVariableIntValue("BENCH_ROUNDS") > 0 ? qEnvironmentVariableIntValue("BENCH_ROUNDS") : kRounds;
    for (int round = 0; round < rounds; ++round) {
        const Times ours = signIn();
        firstRows.push_back(ours.firstRows);
        synced.push_back(ours.synced);
        floor.push_back(signInBarely(platform, again ? nullptr : &view, !again));
        syncedFloor.push_back(syncBarely(platform, ours, !again));
    }
    bench::report(name, firstRows, floor);
    bench::report(syncedName, synced, syncedFloor);
}

/// Each round, the day's changes come before the client starts again; the floor of its synchronisation makes the
/// round's remote calls and inserts only the rows that changed.
void compareNextDays(const char* suffix, sandbox::Sandbox& platform, test::ChildProcess& view) {
    constexpr int kChangedDepartments = 20;
    constexpr int kChangedChats = 50;
    test::Client client(platform);
    std::vector<bench::StoredFile> stored = signInFirst(platform, client, true).stored;
    compareSignIns(fmt::format("next-day{}", suffix), fmt::format("next-day-synced{}", suffix), platform, view, true,
                   [&] {
                       sandbox::generateNewcomers(*platform.world(), kChangedDepartments);
                       sandbox::generateOfflineMessages(*platform.world(), kChangedChats, kChangedChats);
                       Times times = signInAgain(platform, client);
                       std::vector<bench::StoredFile> after = std::move(times.stored);
                       times.stored = bench::changedRows(stored, after);
                       stored = std::move(after);
                       return times;
                   });
}

/// `whileSyncing` adds the key presses during the synchronisation.
void measure(const char* suffix, const sandbox::AccountSize& size, bool whileSyncing) {
    sandbox::Sandbox platform;
    sandbox::generateAccount(*platform.world(), size);
    platform.setLatency(kLatency);
    // The connection library starts once in a process; a second sandbox only moves it.
    static bool connected = false;
    if (!std::exchange(connected, true))
        test::connectTo(platform.rpc().port());
    else
        Lorq::ConnectHolder::instance()->setAllotServer("127.0.0.1", std::to_string(platform.rpc().port()));

    test::ChildProcess view(QCoreApplication::applicationFilePath(), {bench::kBareRowsSwitch});
    bench::require(view.nextLine() == "loaded", "the bare view has no page");
    compareSignIns(fmt::format("sign-in{}", suffix), fmt::format("synced{}", suffix), platform, view, false, [&] {
        test::Client client(platform);
        return signInFirst(platform, client, false);
    });
    compareNextDays(suffix, platform, view);
    if (whileSyncing)
        bench::report(fmt::format("key-while-syncing{}", suffix), typeWhileSyncing(platform), {});
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], bench::kBareRowsSwitch) == 0)
        return bench::showBareRows(argc, argv);
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        // A tenth of the account has caught up by the time the splash screen has gone and the box can be clicked.
        measure("/tenth", sandbox::kTenthAccount, false);
        if (qEnvironmentVariableIsEmpty("BENCH_SMALL_ONLY"))
            measure("", sandbox::kLargeAccount, true);
        return EXIT_SUCCESS;
    });
}
