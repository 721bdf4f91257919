// A first sign-in on a busy user's account over a link of 30 ms, at its full size and at a tenth. "sign-in" runs from
// Return in the login window to the first chat rows in the page; "synced" on to every chat shown with its unread count,
// and the last department listed from what the client has stored. The floor of the first: the same login round trips
// and one chat-list call from a bare client, and a bare view drawing the same rows with the page's own builder. The
// floor of the second: the remote calls that the client made until then, made again by a bare client with at least as
// many in flight as ours keeps at most, each that asks with what an earlier answer tells once that answer is in (a
// list's next page once the page before is in, and a read mark once its chat's last page is in), which opens its files
// once the clock runs and stores the rows that the client stored with bare SQL as the answers come, then lists the last
// department from what it stored and has the bare view draw every chat with its unread count. "next-day" starts the
// client again on what it stored, so its floor starts its bare view from scratch beside a login with the kept cookies.
// Our page and the bare view stamp the frame that first draws the rows themselves, in the same way (bench/drawn.h says
// why there), and each figure ends at that stamp rather than at the benchmark's next look at the page. Until the main
// window's splash screen closes, a moment after the page has loaded, it covers the page: rows drawn before that are not
// yet seen, so the first rows count from the later of the two.

#include "sandbox/server/api/sign_in.h"
#include "base/in_flight.h"
#include "bench/bare_view.h"
#include "bench/client_page.h"
#include "bench/stored_tables.h"
#include "bench/support/comparison.h"
#include "net/http/http_request.h"
#include "net/lorq/core_services.h"
#include "net/lorq/msg_sender.h"
#include "net/lorq/runtime.h"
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
#include <queue>
#include <string_view>
#include <thread>

using namespace std::chrono_literals;

namespace {

constexpr auto kLatency = 30ms;
constexpr int kRounds = 5;
constexpr auto kLongestSync = 20min;
/// At least as many remote calls as ours keeps waiting at most: ours waits on each worker of the call pool and on the
/// thread of each fetch that finds no worker free, which stay under the hundred that the connection library holds
/// unsent before it refuses one (base/in_flight.h); the bare client keeps that many.
constexpr size_t kBareInFlight = KVNS::BlockQueue<Lorq::SndPkgNode>::kLimit;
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

/// Stores the rows that ours stored, on a thread of its own, as the answers come: it opens and keys the files, makes
/// their tables and prepares its statements while the first calls wait, as ours does during its sign-in; then, once
/// free, it inserts the share of every answer that has come meanwhile, in one transaction on each file. The bare
/// client does not read its answers, so each one's share is an equal part of the rows, taken through the files and
/// their tables in order.
class StoreAsAnswered {
public:
    StoreAsAnswered(const QString& folder, const std::vector<bench::StoredFile>& stored, size_t answers)
        : answers_(answers), writer_([this, folder, files = &stored] {
              copy_.emplace(folder, *files);
              storeUntilAllHaveCome();
          }) {}
    StoreAsAnswered(const StoreAsAnswered&) = delete;
    ~StoreAsAnswered() { waitUntilStored(); }

    /// Safe from the connection's threads.
    void answered() {
        const std::lock_guard lock(mutex_);
        ++arrived_;
        came_.notify_one();
    }
    /// The copy, once every row is stored.
    bench::BareCopy& waitUntilStored() {
        if (writer_.joinable())
            writer_.join();
        return *copy_;
    }

private:
    void storeUntilAllHaveCome() {
        if (answers_ == 0)
            return copy_->insertRange(0, copy_->rows());
        for (size_t stored = 0; stored < answers_;) {
            size_t arrived = 0;
            {
                std::unique_lock lock(mutex_);
                came_.wait(lock, [&] { return arrived_ > stored; });
                arrived = arrived_;
            }
            copy_->insertRange(shareOf(stored), shareOf(arrived));
            stored = arrived;
        }
    }
    /// The rows of the first `answers`.
    size_t shareOf(size_t answers) const { return copy_->rows() * answers / answers_; }

    std::optional<bench::BareCopy> copy_;
    const size_t answers_;
    std::mutex mutex_;
    std::condition_variable came_;
    size_t arrived_ = 0;
    // Last, so that it starts once the rest is made.
    std::thread writer_;
};

/// A remote method as a recorded call names it.
using MethodName = std::pair<std::string_view, std::string_view>;

template <class Method>
constexpr MethodName nameOf(const Method& method) {
    return {Method::kService, method.name};
}

/// Calls that ask with what only an earlier answer tells, and the method whose answers they wait for: whether the
/// directory changed, what it holds and its departments, which groups were joined, and which chats have news and
/// which of them are muted. The bare client replays what ours asked, so it knows it beforehand; a client doing the
/// work does not.
const std::map<MethodName, MethodName> kAskedFromAnswers{
    {nameOf(ContactsClient::getOrgInfo), nameOf(ContactsClient::checkVer)},
    {nameOf(ContactsClient::getDepts), nameOf(ContactsClient::getOrgInfo)},
    {nameOf(ContactsClient::getUsersSegment), nameOf(ContactsClient::getDepts)},
    {nameOf(GroupChatClient::getGroupInfo), nameOf(GroupChatClient::getJoinedGroups)},
    {nameOf(OfflineMsgClient::getSingleMsg), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(OfflineMsgClient::getSingleUnreadMsg), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(GroupChatClient::getGroupMsg), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(GroupChatClient::getUserGroupMutes), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(IosTokenClient::getMuteUsersByMe), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(IosTokenClient::isUserMuteByMe), nameOf(OfflineMsgClient::getChatList)},
    {nameOf(SingleChatClient::clearUnreadMsgCount), nameOf(OfflineMsgClient::getChatList)},
};

/// A call's arguments, read as the server reads them.
template <Lorq::ServiceName kService, class... Parameters>
auto argumentsOf(const Lorq::RemoteMethod<kService, int(Parameters...)>& method, const std::string& payload) {
    std::tuple<std::remove_cvref_t<Parameters>...> values;
    std::apply(
        [&](auto&... all) {
            Lorq::Unpacker in(payload);
            std::apply(
                [&](auto&... fields) { static_cast<void>(Lorq::readFields(in, method.rules.always, fields...)); },
                Lorq::select<false, Parameters...>(all...));
        },
        values);
    return values;
}

/// Calls about one list, a chat's messages or a department's members, and which list that is.
const std::map<MethodName, std::function<std::string(const std::string& payload)>> kListOf{
    {nameOf(OfflineMsgClient::getSingleMsg),
     [](const std::string& payload) { return std::get<0>(argumentsOf(OfflineMsgClient::getSingleMsg, payload)); }},
    {nameOf(GroupChatClient::getGroupMsg),
     [](const std::string& payload) {
         return std::to_string(std::get<0>(argumentsOf(GroupChatClient::getGroupMsg, payload)));
     }},
    {nameOf(ContactsClient::getUsersSegment),
     [](const std::string& payload) {
         const auto arguments = argumentsOf(ContactsClient::getUsersSegment, payload);
         return fmt::format("{}/{}", std::get<1>(arguments), std::get<4>(arguments).value);
     }},
    {nameOf(SingleChatClient::ackReadMsg),
     [](const std::string& payload) {
         const auto& [acks] = argumentsOf(SingleChatClient::ackReadMsg, payload);
         return acks.empty() ? std::string() : acks.front().userId;
     }},
    {nameOf(GroupChatClient::ackReadMsg),
     [](const std::string& payload) {
         const auto arguments = argumentsOf(GroupChatClient::ackReadMsg, payload);
         return std::get<0>(arguments).empty() ? std::string() : std::to_string(std::get<0>(arguments).front().groupId);
     }},
};

/// Calls about a list that wait for the last earlier call of the method named about the same list: a list's next
/// page asks from where the page before ended, and a read mark names a message that the chat's last page brought.
const std::map<MethodName, MethodName> kAfterSameList{
    {nameOf(OfflineMsgClient::getSingleMsg), nameOf(OfflineMsgClient::getSingleMsg)},
    {nameOf(GroupChatClient::getGroupMsg), nameOf(GroupChatClient::getGroupMsg)},
    {nameOf(ContactsClient::getUsersSegment), nameOf(ContactsClient::getUsersSegment)},
    {nameOf(SingleChatClient::ackReadMsg), nameOf(OfflineMsgClient::getSingleMsg)},
    {nameOf(GroupChatClient::ackReadMsg), nameOf(GroupChatClient::getGroupMsg)},
};

/// For each call, the earlier calls whose answers tell what it asks with.
std::vector<std::vector<size_t>> answersAwaited(const std::vector<const sandbox::RpcCall*>& calls) {
    std::vector<std::vector<size_t>> awaited(calls.size());
    std::map<MethodName, std::vector<size_t>> made;
    std::map<std::pair<MethodName, std::string>, size_t> lastAbout;
    for (size_t index = 0; index < calls.size(); ++index) {
        const MethodName name{calls[index]->service, calls[index]->method};
        if (const auto after = kAskedFromAnswers.find(name); after != kAskedFromAnswers.end())
            awaited[index] = made[after->second];
        if (const auto list = kListOf.find(name); list != kListOf.end()) {
            const std::string about = list->second(calls[index]->payload);
            if (const auto after = kAfterSameList.find(name); after != kAfterSameList.end()) {
                if (const auto last = lastAbout.find({after->second, about}); last != lastAbout.end())
                    awaited[index].push_back(last->second);
            }
            lastAbout[{name, about}] = index;
        }
        made[name].push_back(index);
    }
    return awaited;
}

/// The bare client's calls, each sent once fewer than the limit wait and the answers that tell what it asks with are
/// in: in ours' order, but a call that may go overtakes those that still wait for an answer, as ours runs its
/// directory, its messaging and each chat's pages side by side. Each answer is handed to the store as it comes.
class InFlight {
public:
    InFlight(const std::vector<const sandbox::RpcCall*>& calls, StoreAsAnswered& store)
        : calls_(calls), store_(store), unmet_(calls.size()), freeing_(calls.size()) {
        const std::vector<std::vector<size_t>> awaited = answersAwaited(calls);
        for (size_t index = 0; index < calls.size(); ++index) {
            unmet_[index] = awaited[index].size();
            for (const size_t earlier : awaited[index])
                freeing_[earlier].push_back(index);
            if (unmet_[index] == 0)
                ready_.push(index);
        }
    }

    /// Sends every call, and returns once all are answered; false if any failed.
    [[nodiscard]] bool callAll(const std::shared_ptr<InFlight>& self) {
        std::unique_lock lock(mutex_);
        for (size_t sent = 0; sent < calls_.size(); ++sent) {
            freed_.wait(lock, [&] { return waiting_ < kBareInFlight && !ready_.empty(); });
            const size_t index = ready_.top();
            ready_.pop();
            ++waiting_;
            lock.unlock();
            const sandbox::RpcCall& call = *calls_[index];
            const Lorq::Request request{call.service, call.method, call.payload, kBareTimeoutMs};
            bench::require(Lorq::LorqClient::asyncCall(request, std::make_shared<Answer>(self, index)) == Lorq::kOk,
                           "the bare call is queued");
            lock.lock();
        }
        freed_.wait(lock, [&] { return waiting_ == 0; });
        return !failed_;
    }

private:
    /// Hands one call's answer on.
    class Answer : public Lorq::LorqCallback {
    public:
        Answer(std::shared_ptr<InFlight> inFlight, size_t index) : inFlight_(std::move(inFlight)), index_(index) {}
        void onResponse(int code, const std::string&) override { inFlight_->answered(index_, code); }

    private:
        const std::shared_ptr<InFlight> inFlight_;
        const size_t index_;
    };

    void answered(size_t index, int code) {
        store_.answered();
        const std::lock_guard lock(mutex_);
        --waiting_;
        failed_ = failed_ || code != Lorq::kOk;
        for (const size_t later : freeing_[index]) {
            if (--unmet_[later] == 0)
                ready_.push(later);
        }
        freed_.notify_all();
    }

    const std::vector<const sandbox::RpcCall*>& calls_;
    StoreAsAnswered& store_;
    std::mutex mutex_;
    std::condition_variable freed_;
    size_t waiting_ = 0;
    /// By call: how many of the answers that it waits for are still out, and the calls that wait for its own.
    std::vector<size_t> unmet_;
    std::vector<std::vector<size_t>> freeing_;
    /// The calls that may go, the earliest first.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<>> ready_;
    bool failed_ = false;
};

/// The key exchange, the login and the logout, which the bare client makes on a connection of its own.
bool belongsToSession(const sandbox::RpcCall& call) {
    return call.service == IMAllotClient::getLoginServer.kService || call.service == IMCoreClient::gkey.kService ||
           call.method == IMLoginClient::uidTokenLoginAi.name || call.method == BAASLoginClient::logout.name;
}

/// The client's calls again, with as many waiting at a time as ours keeps waiting, each that asks with what an
/// earlier answer tells only once that answer is in, and the rows that it stored, in a copy of its files in the
/// folder, stored as the answers come. Returns the copy.
bench::BareCopy& callAgain(const std::vector<sandbox::RpcCall>& calls, const QString& folder,
                           const std::vector<bench::StoredFile>& stored, std::optional<StoreAsAnswered>& store) {
    std::vector<const sandbox::RpcCall*> due;
    for (const sandbox::RpcCall& call : calls) {
        if (!belongsToSession(call))
            due.push_back(&call);
    }
    store.emplace(folder, stored, due.size());
    const auto inFlight = std::make_shared<InFlight>(due, *store);
    bench::require(inFlight->callAll(inFlight), "every bare call is answered");
    return store->waitUntilStored();
}

/// Ends, as ours does, once every chat is drawn with its unread count and the last department is listed from what
/// was stored.
double syncBarely(sandbox::Sandbox& platform, test::ChildProcess& view, const Times& ours, bool withPassword) {
    LorqMgr::instance()->shutdown(false);
    const QTemporaryDir folder;
    // What the page shows at the end, known beforehand; the files are opened and keyed once the clock runs.
    const QByteArray rows = bench::caughtUpRows(*platform.world());
    const int64_t lastDepartment = goalOf(platform).lastDepartment;
    const double start = bench::epochMilliseconds();
    logInBarely(platform, withPassword);
    std::optional<StoreAsAnswered> store;
    // A next day whose changes touched no colleague has no such file to list from.
    if (sqlite3* contacts =
            callAgain(ours.calls, folder.path(), ours.stored, store).connectionTo(KVNDB::kContactsFile)) {
        const bench::Prepared listing =
            bench::prepare(contacts, "SELECT * FROM tq_org_user WHERE orgId=? AND deptId=?");
        sqlite3_bind_int64(listing.get(), 1, sandbox::kOrganisation);
        sqlite3_bind_int64(listing.get(), 2, lastDepartment);
        while (sqlite3_step(listing.get()) == SQLITE_ROW) {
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
    const char* from =
        again ? "from the start of the client with the login it kept" : "from Return in the login window";
    bench::report(
        name, firstRows, floor, "ms",
        fmt::format("({} to the first chat rows drawn in the page; the floor: the same login and chat list by "
                    "a bare client{}, its rows drawn by a bare view with the page's own row builder)",
                    from, again ? " beside a bare view's start" : ""));
    bench::report(syncedName, synced, syncedFloor, "ms",
                  fmt::format("({} on to every chat drawn with its unread count and the last department listed from "
                              "the store; the floor: the client's calls made again by a bare client, their rows stored "
                              "as they come, the department listed and the chats drawn by a bare view)",
                              from));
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
