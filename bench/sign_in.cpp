// A first sign-in on a busy user's account over a link of 30 ms, at its full size and at a tenth. "sign-in" runs from
// Return in the login window to the first chat rows in the page; "synced" on to every chat shown with its unread count,
// and the last department listed from what the client has stored. The floor of the first: the same login round trips
// and one chat-list call from a bare client, and a bare view drawing the same rows. The floor of the second: the remote
// calls that the client made until then, made again by a bare client with as many in flight as ours keeps at most, each
// that asks with what an earlier answer tells once that answer is in, which stores the rows that the client stored with
// bare SQL as the answers come, then lists the last department from what it stored and has the bare view draw every
// chat with its unread count. "next-day" starts the client again on what it stored, so its floor starts its bare view
// from scratch beside a login with the kept cookies. Our page and the bare view stamp the frame that first draws the
// rows themselves, in the same way (bench/drawn.h says why there), and each figure ends at that stamp rather than at
// the benchmark's next look at the page. Until the main window's splash screen closes, a moment after the page has
// loaded, it covers the page: rows drawn before that are not yet seen, so the first rows count from the later of the
// two.

#include "sandbox/server/api/sign_in.h"
#include "base/in_flight.h"
#include "bench/bare_view.h"
#include "bench/client_page.h"
#include "bench/stored_tables.h"
#include "bench/support/comparison.h"
#include "net/http/http_request.h"
#include "net/lorq/core_services.h"
#include "net/services/directory.h"
#include "net/services/group_chat.h"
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
#include <map>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kRounds = 5;
constexpr auto kLongestSync = 20min;
/// As many remote calls as ours keeps waiting at most: one on each worker of the call pool, which the fetches of the
/// chats' new messages, of the departments' members and of the messaging queue's lists share, and one on each of the
/// two queues that take from them, which makes the call itself where no worker is free.
constexpr size_t kBareInFlight = static_cast<size_t>(CallPool::kMaxWorkers) + 2;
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

/// The page's stamp of when it first showed all that the client has to catch up with, with `unread` as the server's
/// count, or none after the patience. The directory counts as shown once the client's store lists the last
/// department's members.
std::optional<nlohmann::json> shownWith(test::Client& client, const Goal& goal, int unread, int patienceMs) {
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
    return at && at->is_object() ? at : std::nullopt;
}

/// As shownWith, with the count that the server has before and after.
std::optional<nlohmann::json> shownAll(sandbox::Sandbox& platform, test::Client& client, const Goal& goal,
                                       int patienceMs) {
    const int unread = bench::unreadOnServer(platform);
    const auto at = shownWith(client, goal, unread, patienceMs);
    // The page opens the first chat, which reads it, and the server then counts it read too: the page must show the
    // count that the server has at the end.
    return at && bench::unreadOnServer(platform) == unread ? at : std::nullopt;
}

/// When the page first showed all that the client has to catch up with, as it stamped it, or none after the patience.
std::optional<double> syncedAt(sandbox::Sandbox& platform, test::Client& client, const Goal& goal, int patienceMs) {
    const auto at = shownAll(platform, client, goal, patienceMs);
    if (!at)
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

/// Whether the client is still catching up: the page does not yet show all that the synced figure waits for. A page
/// that cannot be read would say nothing either way.
bool stillSyncing(sandbox::Sandbox& platform, test::Client& client, const Goal& goal) {
    bench::require(bench::tryEvaluate(client, "true") == nlohmann::json(true), "the page can be read");
    // The server's count is taken once, in a statement of its own: it holds the world's lock, and the sandbox answers
    // nothing meanwhile, which would quieten the client just before the key. Should the count move during the look,
    // as it does once the first chat is read early in the sign-in, the client counts as still catching up. Asked
    // without patience, a page that is just showing all may stamp it late; either way the client has caught up.
    const int unread = bench::unreadOnServer(platform);
    return !shownWith(client, goal, unread, 0);
}

/// From a key pressed in the search box, as soon as the user can reach it, to the frame that draws the letter, for
/// each of a few keys of one first sign-in, as long as the client still catches up. The keys go through one xdotool
/// that is started beforehand, and the page stamps the frame.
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
    std::vector<double> times;
    // A key typed once the client has caught up would measure a client at rest. Once the keys are typed, the list
    // shows what they find.
    for (int key = 1; key <= kKeys && stillSyncing(platform, client, goal); ++key) {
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

/// The keys of a few first sign-ins, each on a client of its own: the median, with the slowest key beside it.
void reportKeysWhileSyncing(const std::string& name, sandbox::Sandbox& platform) {
    constexpr int kSignIns = 3;
    std::vector<double> times;
    for (int signIn = 0; signIn < kSignIns; ++signIn) {
        const std::vector<double> keys = typeWhileSyncing(platform);
        times.insert(times.end(), keys.begin(), keys.end());
    }
    // A synchronisation that ends before the user can reach the box leaves no key to time, which is no failure.
    if (times.empty()) {
        fmt::print("{} ours=none floor=none (no key could be typed while the client still caught up, in any of {} "
                   "sign-ins)\n",
                   name, kSignIns);
        std::fflush(stdout);
        return;
    }
    bench::report(name, times, {}, "ms",
                  fmt::format("highest={:.3f}ms (of {} keys over {} sign-ins, each while the client still catches "
                              "up)",
                              std::ranges::max(times), times.size(), kSignIns));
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
    for (const KVNS::ChatRecord& chat : chats) {
        const auto last = Lorq::unpack<KVNS::SingleMsgRecord>(chat.lastMsg).value_or(KVNS::SingleMsgRecord());
        rows.push_back({chat.groupId != 0 ? std::to_string(chat.groupId) : chat.peerName, std::string(last.content),
                        last.sendTime, chat.unreadCount});
    }
    test::ChildProcess& view = loaded ? *loaded : *started;
    bench::require(loaded || view.nextLine() == "loaded", "the bare view has a page");
    view.write(QByteArray::fromStdString(rows.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + '\n'));
    const std::optional<double> drawn = bench::drawnAt(view.nextLine());
    bench::require(drawn && *drawn > start, "the bare view draws the rows");
    return *drawn - start;
}

/// Stores the rows that ours stored, on a thread of its own, as the answers come: once free, it inserts the share of
/// every answer that has come meanwhile, in one transaction on each file. The bare client does not read its answers,
/// so each one's share is an equal part of the rows, taken through the files and their tables in order.
class StoreAsAnswered {
public:
    StoreAsAnswered(bench::BareCopy& copy, size_t answers)
        : copy_(copy), answers_(answers), writer_([this] { storeUntilAllHaveCome(); }) {}
    StoreAsAnswered(const StoreAsAnswered&) = delete;
    ~StoreAsAnswered() { waitUntilStored(); }

    /// Safe from the connection's threads.
    void answered() {
        const std::lock_guard lock(mutex_);
        ++arrived_;
        came_.notify_one();
    }
    void waitUntilStored() {
        if (writer_.joinable())
            writer_.join();
    }

private:
    void storeUntilAllHaveCome() {
        if (answers_ == 0)
            return copy_.insertRange(0, copy_.rows());
        for (size_t stored = 0; stored < answers_;) {
            size_t arrived = 0;
            {
                std::unique_lock lock(mutex_);
                came_.wait(lock, [&] { return arrived_ > stored; });
                arrived = arrived_;
            }
            copy_.insertRange(shareOf(stored), shareOf(arrived));
            stored = arrived;
        }
    }
    /// The rows of the first `answers`.
    size_t shareOf(size_t answers) const { return copy_.rows() * answers / answers_; }

    bench::BareCopy& copy_;
    const size_t answers_;
    std::mutex mutex_;
    std::condition_variable came_;
    size_t arrived_ = 0;
    // Last, so that it starts once the rest is made.
    std::thread writer_;
};

/// Calls that ask with what only an earlier answer tells, by method, and the method whose answers they wait for:
/// whether the directory changed, what it holds and its departments, which groups were joined, and which chats
/// have news. The bare client replays what ours asked, so it knows it beforehand; a client doing the work does not.
const std::map<std::string_view, std::string_view> kAskedFromAnswers{
    {ContactsClient::getOrgInfo.name, ContactsClient::checkVer.name},
    {ContactsClient::getDepts.name, ContactsClient::getOrgInfo.name},
    {ContactsClient::getUsersSegment.name, ContactsClient::getDepts.name},
    {GroupChatClient::getGroupInfo.name, GroupChatClient::getJoinedGroups.name},
    {OfflineMsgClient::getSingleMsg.name, OfflineMsgClient::getChatList.name},
    {IosTokenClient::isUserMuteByMe.name, OfflineMsgClient::getChatList.name},
};

/// Answers counted down, so that no more calls wait at a time than ours keeps waiting, each handed on as it comes,
/// and counted by method for the calls that wait for them.
class InFlight {
public:
    explicit InFlight(StoreAsAnswered& store) : store_(store) {}
    void answered(std::string_view method, int code) {
        store_.answered();
        const std::lock_guard lock(mutex_);
        --waiting_;
        ++answered_[method];
        failed_ = failed_ || code != Lorq::kOk;
        freed_.notify_all();
    }
    /// Once fewer than `than` wait, and every call of `after` made so far is answered.
    void add(std::string_view method, size_t than, std::string_view after = {}) {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return waiting_ < than && (after.empty() || answered_[after] == made_[after]); });
        ++waiting_;
        ++made_[method];
    }
    void waitUntilAllAnswered() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return waiting_ == 0; });
    }
    bool failed() const { return failed_; }

private:
    StoreAsAnswered& store_;
    std::mutex mutex_;
    std::condition_variable freed_;
    size_t waiting_ = 0;
    std::map<std::string_view, size_t> made_;
    std::map<std::string_view, size_t> answered_;
    bool failed_ = false;
};

/// Hands one call's answer on, with the call's method.
class Answer : public Lorq::LorqCallback {
public:
    Answer(std::shared_ptr<InFlight> inFlight, std::string_view method)
        : inFlight_(std::move(inFlight)), method_(method) {}
    void onResponse(int code, const std::string&) override { inFlight_->answered(method_, code); }

private:
    const std::shared_ptr<InFlight> inFlight_;
    const std::string_view method_;
};

/// The key exchange, the login and the logout, which the bare client makes on a connection of its own.
bool belongsToSession(const sandbox::RpcCall& call) {
    return call.service == IMAllotClient::getLoginServer.kService || call.service == IMCoreClient::gkey.kService ||
           call.method == IMLoginClient::uidTokenLoginAi.name || call.method == BAASLoginClient::logout.name;
}

/// The client's calls again, in its order, with as many waiting at a time as ours keeps waiting, each that asks
/// with what an earlier answer tells only once that answer is in, and the rows that it stored, stored as the
/// answers come.
void callAgain(const std::vector<sandbox::RpcCall>& calls, bench::BareCopy& copy) {
    std::vector<const sandbox::RpcCall*> due;
    for (const sandbox::RpcCall& call : calls) {
        if (!belongsToSession(call))
            due.push_back(&call);
    }
    StoreAsAnswered store(copy, due.size());
    const auto inFlight = std::make_shared<InFlight>(store);
    for (const sandbox::RpcCall* call : due) {
        const auto after = kAskedFromAnswers.find(call->method);
        inFlight->add(call->method, kBareInFlight, after != kAskedFromAnswers.end() ? after->second : "");
        const Lorq::Request request{call->service, call->method, call->payload, kBareTimeoutMs};
        bench::require(Lorq::LorqClient::asyncCall(request, std::make_shared<Answer>(inFlight, call->method)) ==
                           Lorq::kOk,
                       "the bare call is queued");
    }
    inFlight->waitUntilAllAnswered();
    store.waitUntilStored();
    bench::require(!inFlight->failed(), "every bare call is answered");
}

/// Each chat that the page lists once the client has caught up, with its unread count, as the bare view draws them.
QByteArray rowsWhenCaughtUp(sandbox::Sandbox& platform) {
    const auto world = platform.world();
    nlohmann::json rows = nlohmann::json::array();
    for (const sandbox::Chat* chat : bench::employeeChats(*world)) {
        rows.push_back({chat->groupId != 0 ? std::to_string(chat->groupId)
                                           : world->account(chat->peerOf(sandbox::kEmployee))->name,
                        chat->unreadCount(sandbox::kEmployee)});
    }
    return QByteArray::fromStdString(rows.dump() + '\n');
}

/// Ends, as ours does, once every chat is drawn with its unread count and the last department is listed from what
/// was stored.
double syncBarely(sandbox::Sandbox& platform, test::ChildProcess& view, const Times& ours, bool withPassword) {
    LorqMgr::instance()->shutdown(false);
    const QTemporaryDir folder;
    bench::BareCopy copy(folder.path(), ours.stored);
    const QByteArray rows = rowsWhenCaughtUp(platform);
    const int64_t lastDepartment = goalOf(platform).lastDepartment;
    // A next day whose changes touched no colleague has no such file to list from.
    std::optional<bench::Prepared> listing;
    if (sqlite3* contacts = copy.connectionTo(KVNDB::kContactsFile))
        listing = bench::prepare(contacts, "SELECT * FROM tq_org_user WHERE orgId=? AND deptId=?");
    const double start = bench::epochMilliseconds();
    logInBarely(platform, withPassword);
    callAgain(ours.calls, copy);
    if (listing) {
        sqlite3_bind_int64(listing->get(), 1, sandbox::kOrganisation);
        sqlite3_bind_int64(listing->get(), 2, lastDepartment);
        while (sqlite3_step(listing->get()) == SQLITE_ROW) {
        }
    }
    view.write(rows);
    const std::optional<double> drawn = bench::drawnAt(view.nextLine());
    bench::require(drawn && *drawn > start, "the bare view draws every chat");
    return *drawn - start;
}

/// Rounds of ours and of the floors in turn, reported as "<name>" for the first rows and "<syncedName>" for the rest.
/// `again` is for a client that signs in by itself as it starts, with the cookies that it kept.
void compareSignIns(const std::string& name, const std::string& syncedName, sandbox::Sandbox& platform,
                    test::ChildProcess& view, bool again, const std::function<Times()>& signIn) {
    std::vector<double> firstRows;
    std::vector<double> synced;
    std::vector<double> floor;
    std::vector<double> syncedFloor;
    const int rounds = bench::roundsOr(kRounds);
    for (int round = 0; round < rounds; ++round) {
        const Times ours = signIn();
        firstRows.push_back(ours.firstRows);
        synced.push_back(ours.synced);
        floor.push_back(signInBarely(platform, again ? nullptr : &view, !again));
        syncedFloor.push_back(syncBarely(platform, view, ours, !again));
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
        reportKeysWhileSyncing(fmt::format("key-while-syncing{}", suffix), platform);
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
