// Two real clients, on the sandbox's page, write to each other for a long while over a connection that breaks, lags and
// garbles, and now and then goes silent; one of them is killed or stopped for a while now and then, the renderers of
// the pages die now and then, and now and then a user's disk is full for a while. Both users have a large account.
// Each user also writes a few times a minute, and twice as each of its silences begins, to a third user who has no
// client and never writes back: there nothing that the other side writes brings the server's copy of a send that the
// client gave up on, so only the client's own look can show it sent. There the server's copies stand in for the
// receiver's. Each load ends in such a silence on the measured client, with no other fault, that holds what the
// client sends and passes it on once the client has given up on it.
// Afterwards every message that the platform accepted, the thousands that waited for the first login among them, has
// to be stored exactly once on both sides and not be shown failed or still on its way by its sender, neither once the
// faults have ended nor after a login that follows, and every other one has to be shown as failed by its sender; the
// soak fails otherwise. SOAK_MINUTES sets the length of the load after
// warm-up (10), and shortens the warm-up's load when it is shorter. SOAK_SEED repeats the choices of the run that
// printed it. SOAK_EARLY_HOLD=1 brings the first silence to the start of the load, on the measured client, for as long
// as any and holding what is sent meanwhile, so that a short run meets one for sure.

#include "bench/last_call.h"
#include "bench/support/comparison.h"
#include "bench/support/process_figures.h"
#include "net/services/chat_records.h"
#include "os/processes.h"
#include "sandbox/server/api/caller.h"
#include "sandbox/server/world/generator.h"
#include "tests/support/agent.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/isolation.h"
#include "tests/support/wait.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/statvfs.h>
#include <tuple>

using nlohmann::json;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kDefaultLength = 10min;
// In its first minutes the load still takes up memory that then stays in use: the threads reach deeper into their
// stacks, and the allocator's heaps and its per-thread caches of freed blocks fill. A client in use has the first
// minutes behind it, so the load runs this long, or the whole length of a shorter run, before the figures after
// warm-up. What still rises after that is the caches of the threads that are never idle for long, which keep the heap
// pages under their blocks resident; each cache holds at most seven blocks of each small size.
constexpr auto kLoadBeforeFigures = 5min;
// A client in use has a history beyond its database's cache, which a new one fills only as its history grows. These
// wait, unread, for both users' first login.
constexpr int kEarlierMessages = 20000;
// The browser's script engine keeps growing its pools for the first few tens of thousands of calls, with or without
// any code of ours: the page reads a page of its chat that many times before the figures are first taken.
constexpr int kWarmUpCalls = 30000;
/// How many of the earlier messages that a side lacks, or shows wrongly, are named.
constexpr int kEarlierWrongShown = 20;
constexpr int kWholeHistory = 1'000'000;
/// Read beyond the soak's own sends when noting how the senders show them.
constexpr int kShownBeyondSends = 100;
constexpr auto kSettling = 180s;
// On the large account the first login's catch-up takes minutes.
constexpr auto kFirstCatchUp = 15min;
// Even at rest, the client's memory swings with its return of free pages to the system every 30 s and after each
// login's catch-up. The figures are those of the sample with the least own memory of these, which span more than
// one return, so that each set of figures meets the client at the same point of that swing; the highest is shown
// beside them.
// What a failure shows of the client's log.
constexpr int kLogLinesShown = 60;
constexpr int kSamples = 17;
constexpr auto kSampleEvery = 2s;
constexpr auto kListUnderLoadEvery = 60s;
constexpr char kHomePage[] = "/ai-agent-new/";
constexpr char kAgentPage[] = "/ai-agent-new/share.html";
constexpr auto kChannelPath = "/soak/channel";
constexpr char kSyncFinished[] = "chat.message.syncfinish";
constexpr char kTransferFinished[] = "file.transfer.taskfinished";
constexpr int kTextType = 1;
constexpr int kFileType = 43;
constexpr int kTransferDone = 1;
// A message's state as the client shows it: failed, as the client marks it or as a page does, or still on its way.
constexpr int kSendFailed = 2;
constexpr int kSendAborted = -1;
constexpr int kSending = 4;

// How often things happen, in milliseconds between them, drawn evenly from the range.
constexpr std::pair kTextPause{200, 900};
// A few a minute, so that the quiet chat adds little to the load that the figures measure.
constexpr std::pair kQuietPause{10000, 30000};
/// After the send to the quiet chat that a silence begins with, a second one that still meets it: well within the
/// 10 s that a send waits for its answer.
constexpr auto kQuietAgainInSilence = 2s;
// Each load ends in a held silence of the measured client with nothing else going on: a few texts go to the quiet
// chat, the client gives up on them and replaces its connection, and only then does the old one pass them on. No
// later fault's login and no text of the other side brings the server's copies to the sender, as for a user whose
// link stalled once at the end of the day: only the client's own look can show them sent.
constexpr int kStalledSends = 3;
constexpr auto kStalledSendPause = 1s;
constexpr auto kStallLength = 30s;
constexpr std::pair kFilePause{4000, 12000};
constexpr std::pair kDropPause{8000, 30000};
constexpr std::pair kKillPause{40000, 110000};
constexpr std::pair kDowntime{500, 5000};
// Often enough for a long run, and far less often than a client gives up loading a page again.
constexpr std::pair kRendererCrashPause{60000, 180000};
/// Ample time for a call that a page has made to reach the client, which runs the page's browser.
constexpr auto kHandOver = 500ms;
// The share of the second client's turns to go away in which it is stopped, as in a sleep, rather than killed.
constexpr double kSleepShare = 0.3;
constexpr std::pair kSleepLength{5000, 90000};
constexpr std::pair kFileSize{1000, 300000};
// The share of remote calls, and of file uploads, that meet each fault.
constexpr double kDropBefore = 0.01;
constexpr double kDropAfter = 0.01;
constexpr double kCorrupt = 0.01;
constexpr double kDelay = 0.05;
constexpr std::pair kDelayMs{50, 3000};
constexpr double kRefusedUpload = 0.05;
// A link that stays open but carries nothing, as behind a dead router, for longer than a send waits for its answer.
constexpr std::pair kSilencePause{40000, 120000};
constexpr std::pair kSilenceLength{5000, 60000};
// The share of silences that, as a stalled network, keep what was sent meanwhile and pass it on when they end, whatever
// the client did meanwhile: the server then gets a request that the client gave up on and sent no more.
constexpr double kHeldShare = 0.5;
// Each user's files live on a disk of their own, which is full now and then for a while: the disk shrinks to what
// its files take, so that no filler has to take up the machine's memory.
constexpr auto kDiskSize = "4g";
constexpr std::pair kDiskFullPause{60000, 180000};
constexpr std::pair kDiskFullLength{5000, 40000};
constexpr uint64_t kDiskFullMargin = 64 * 1024;
constexpr int kShrinkAttempts = 20;
constexpr char kNoticeTitle[] = "提示";
/// The third user, outside the two users' organisation, with whom each has the quiet chat.
constexpr const char* kQuietPeer = sandbox::kLoner;
/// How long after a fault a new connection still counts as getting over it.
constexpr auto kRecoveryWindow = 120s;
/// A recovery slower than this is named, so that its moment can be found in the logs.
constexpr auto kSlowRecovery = 5s;
/// What is shown of a side's log for each slow recovery.
constexpr int kRecoveryLogLines = 150;

// What the soak adds to the sandbox's page that each client shows: it carries out the bridge calls that it is given
// and reports their answers and the events that it hears, beside all that the page does for itself. Calls run side by
// side, as a busy user's would. It speaks to the soak over one websocket: a fetch for every order and answer would be
// several times the channel's own work, and the browser's memory for fetches keeps creeping for tens of thousands of
// them, which would hide the client's.
constexpr char kChannel[] = R"(<script type="module">
import { call, listen } from './js/bridge.js';

let socket;
const outbox = [];
const post = (body) => (socket?.readyState === WebSocket.OPEN ? socket.send(JSON.stringify(body)) : outbox.push(body));
for (const eventId of ['chat.message.syncfinish', 'file.transfer.taskfinished'])
  listen(eventId, (data) => post({ eventId, data }));

async function carryOut({ id, module, method, parameters, times = 1 }) {
  try {
    let result;
    for (let time = 0; time < times; ++time) {
      const answer = call(module, method, parameters);
      // The call has left for the client: whatever becomes of this page now, the client has it.
      if (time === 0) post({ id, taken: true });
      result = await answer;
    }
    post({ id, result });
  } catch (error) {
    post({ id, error: error.message });
  }
}

function connect() {
  socket = new WebSocket(location.origin.replace(/^http/, 'ws') + '/soak/channel');
  socket.onopen = () => outbox.splice(0).forEach(post);
  socket.onmessage = ({ data }) => carryOut(JSON.parse(data));
  socket.onclose = () => setTimeout(connect, 500);
}

connect();
</script>
)";

std::string soakPage() {
    std::string page = test::readFile(test::builtPath("sandbox/web/ai-agent-new/index.html")).toStdString();
    const size_t end = page.rfind("</body>");
    bench::require(end != std::string::npos, "the sandbox's page has no end");
    return page.insert(end, kChannel);
}

/// The far end of the pages: what each user's page is to call, and what it has answered and heard. The sandbox's
/// threads reach it through its websocket, which may outlive it, hence the shared state.
class Pages {
public:
    explicit Pages(sandbox::Sandbox& platform) : state_(std::make_shared<State>()) {
        platform.http().route(kHomePage, sandbox::HttpResponse::html(soakPage()));
        const auto uidOf = [&platform](const sandbox::HttpRequest& request) {
            return sandbox::callerOf(*platform.world(), request);
        };
        sandbox::WebSocketEndpoint endpoint;
        endpoint.accepts = [uidOf](const sandbox::HttpRequest& request) { return !uidOf(request).empty(); };
        endpoint.onOpen = [state = state_, uidOf](const Socket& socket) {
            state->open(uidOf(socket->request()), socket);
        };
        endpoint.onMessage = [state = state_, uidOf](const Socket& socket, const std::string& message) {
            state->receive(uidOf(socket->request()), json::parse(message));
        };
        endpoint.onClose = [state = state_](const Socket& socket) { state->close(socket); };
        platform.http().routeWebSocket(kChannelPath, std::move(endpoint));
    }

    /// Returns the call's id. The page makes the call that many times in a row, and answers the last.
    int64_t order(const std::string& uid, const std::string& module, const std::string& method, json parameters,
                  int times = 1) {
        const std::lock_guard lock(state_->mutex);
        const int64_t id = ++state_->lastId;
        json order{{"id", id}, {"module", module}, {"method", method}, {"parameters", std::move(parameters)}};
        if (times > 1)
            order["times"] = times;
        state_->hand(uid, std::move(order));
        return id;
    }

    /// Whether the page has passed the call on to the client.
    bool taken(int64_t id) const {
        const std::lock_guard lock(state_->mutex);
        return state_->taken.contains(id);
    }

    /// Keeps the user's calls from the page that shows now: they wait for the next page to connect.
    void holdOrders(const std::string& uid) {
        const std::lock_guard lock(state_->mutex);
        state_->sockets.erase(uid);
    }

    /// The calls handed to the user's pages that none has taken yet.
    std::set<int64_t> untaken(const std::string& uid) const {
        const std::lock_guard lock(state_->mutex);
        return state_->untaken[uid];
    }

    /// When the answer came; empty while none has.
    std::optional<Clock::time_point> answeredAt(int64_t id) const {
        const std::lock_guard lock(state_->mutex);
        const auto found = state_->answeredAt.find(id);
        return found == state_->answeredAt.end() ? std::nullopt : std::optional(found->second);
    }

    std::optional<json> answer(int64_t id) const {
        const std::lock_guard lock(state_->mutex);
        const auto found = state_->answers.find(id);
        return found == state_->answers.end() ? std::nullopt : std::optional(found->second);
    }

    /// The events that the user's pages have heard, oldest first.
    std::vector<json> events(const std::string& uid) const {
        const std::lock_guard lock(state_->mutex);
        return state_->events[uid];
    }

    /// When a page of the user last connected.
    Clock::time_point lastConnected(const std::string& uid) const {
        const std::lock_guard lock(state_->mutex);
        return state_->connectedAt[uid];
    }

    /// Drops the calls that no page has taken, since the page that was to take them has been killed.
    void discardOrders(const std::string& uid) {
        const std::lock_guard lock(state_->mutex);
        state_->queues[uid].clear();
        state_->sockets.erase(uid);
        state_->untaken[uid].clear();
    }

private:
    using Socket = sandbox::WebSocketEndpoint::Socket;

    struct State {
        void open(const std::string& uid, const Socket& socket) {
            const std::lock_guard lock(mutex);
            sockets[uid] = socket;
            connectedAt[uid] = Clock::now();
            for (json& order : std::exchange(queues[uid], {}))
                hand(uid, std::move(order));
        }

        void hand(const std::string& uid, json order) {
            if (const auto found = sockets.find(uid); found != sockets.end()) {
                untaken[uid].insert(order.at("id").get<int64_t>());
                found->second->send(order.dump());
            } else {
                queues[uid].push_back(std::move(order));
            }
        }

        void receive(const std::string& uid, json message) {
            const std::lock_guard lock(mutex);
            if (message.contains("eventId")) {
                events[uid].push_back(std::move(message));
                return;
            }
            const int64_t id = message.at("id").get<int64_t>();
            untaken[uid].erase(id);
            if (message.contains("taken")) {
                taken.insert(id);
                return;
            }
            answers[id] = message;
            answeredAt[id] = Clock::now();
        }

        // A killed page's socket may close after its successor has opened.
        void close(const Socket& socket) {
            const std::lock_guard lock(mutex);
            std::erase_if(sockets, [&](const auto& entry) { return entry.second == socket; });
        }

        mutable std::mutex mutex;
        int64_t lastId = 0;
        std::map<std::string, Socket> sockets;
        std::map<std::string, std::vector<json>> queues;
        std::set<int64_t> taken;
        mutable std::map<std::string, std::set<int64_t>> untaken;
        std::map<int64_t, json> answers;
        std::map<int64_t, Clock::time_point> answeredAt;
        mutable std::map<std::string, std::vector<json>> events;
        mutable std::map<std::string, Clock::time_point> connectedAt;
    };

    const std::shared_ptr<State> state_;
};

/// A number drawn from the range, for every choice of the run. The seed is printed, so that a run can be repeated as
/// far as timing allows.
class Chance {
public:
    explicit Chance(uint64_t seed) : generator_(seed) {}

    int between(std::pair<int, int> range) {
        const std::lock_guard lock(mutex_);
        return std::uniform_int_distribution(range.first, range.second)(generator_);
    }

    bool happens(double probability) {
        const std::lock_guard lock(mutex_);
        return std::bernoulli_distribution(probability)(generator_);
    }

private:
    std::mutex mutex_;
    std::mt19937_64 generator_;
};

/// One message that a page was told to send.
struct Send {
    std::string from;
    /// The other user of the chat: the other side, or the quiet peer.
    std::string to;
    int64_t seqId = 0;
    int64_t orderId = 0;
    Clock::time_point orderedAt;
    /// Orders to a page that was killed later may never have reached the client.
    bool mayBeCutOff = false;
    /// The page that passed it on to the client died before the client answered, so no answer comes.
    bool answerLost = false;
};

/// A fault that a side has to get over: how long it took to sign in again on another connection, where it had to.
struct Recovery {
    const char* fault;
    std::string uid;
    Clock::time_point at;
    /// The connections that the fault left behind.
    std::vector<int> before;
    std::optional<Clock::duration> reconnected;
    /// The side was killed or put to sleep before it got over the fault, which then says nothing.
    bool interrupted = false;
};

/// One of the messages that were on the platform before the clients first signed in.
struct EarlierMessage {
    int64_t msgId = 0;
    std::string from;
    std::string seqId;
};

/// A login as the server carried it out.
struct Login {
    std::string uid;
    int peer = 0;
    Clock::time_point at;
};

/// The measured client's processes at one moment.
struct Sample {
    Clock::time_point at;
    double memory = 0;
    double own = 0;
    int descriptors = 0;
    /// Each process's name, proportional and own memory.
    std::vector<std::tuple<std::string, double, double>> each;
};

std::string chatWith(const std::string& peer) {
    return "u" + peer;
}

/// One user's side: the real client and what it was told to send.
struct Side {
    std::string uid;
    std::string peer;
    test::Client client;
    bool running = false;
    /// The processes that were stopped, while it sleeps.
    std::set<qint64> asleep;
    /// Uploads on their way: the order that started each, by its message's sequence number.
    std::map<int64_t, int64_t> uploads;

    std::string chatId() const { return chatWith(peer); }
    /// Where the client keeps the user's files, on a disk of their own when one could be mounted.
    QString dataFolder() const { return client.home().path("home/.local/share"); }
};

class Soak {
public:
    Soak(sandbox::Sandbox& platform, std::chrono::seconds length, uint64_t seed, bool earlyHold)
        : platform_(platform), length_(length), pages_(platform),
          sides_{{{.uid = sandbox::kEmployee, .peer = sandbox::kColleague, .client = test::Client(platform)},
                  {.uid = sandbox::kColleague, .peer = sandbox::kEmployee, .client = test::Client(platform)}}},
          chance_(seed), earlyHold_(earlyHold) {}

    ~Soak();

    int run();

private:
    void warmUp();
    /// Sends, drops connections and kills the second client for that long, over a connection with faults.
    void load(Clock::duration length);
    /// Stops the faults and lets both clients finish what they were told.
    void quieten();
    /// Ends a load with a held silence of the measured client, and no other fault, during which it writes to the
    /// quiet chat.
    void stall();
    void start(Side& side);
    void kill(Side& side);
    void sleep(Side& side);
    void wake(Side& side);
    /// Kills the renderer of the second client's page or of the measured client's agent page: the measured client's
    /// own page keeps its renderer, whose figures would otherwise start afresh.
    void crashRenderer();
    /// Marks what the side's page has passed on to the client and what it has not, just before the page dies.
    void handOverBeforeCrash(Side& side);
    /// The orders to the side's page that have no answer may never have reached the client.
    void mayBeCutOff(const Side& side);
    void sendText(Side& side, const std::string& to);
    void sendFile(Side& side);
    void sendFileMessages(Side& side);
    int64_t orderSend(Side& side, const std::string& to, int64_t seqId, int type, const std::string& text,
                      const std::string& extdata);
    void injectFaults();
    void stopFaults();
    /// Times how the side gets over a fault that begins now, which has left it those connections.
    void expectRecovery(const char* fault, const Side& side, std::vector<int> before);
    /// Keeps the moment of each login, whatever the soak is doing then.
    void recordLogins();
    /// Takes the first login on a new connection after each fault as the moment its side was signed in again.
    void noteReconnections();
    void interruptRecoveries(const Side& side);
    void printRecoveries();
    /// Has the connections that the side has now carry nothing until `speak`. A silence that holds keeps what the
    /// client sends meanwhile and hands it on at its end, as a stalled network does.
    void silence(Side& side, bool holds);
    void speak();
    /// Gives each user's files a disk of their own; false where none can be mounted.
    bool mountDisks();
    /// Leaves the side's disk no more room than its files take, until `makeRoom`.
    void fillDisk(Side& side);
    void makeRoom();
    bool settled() const;
    size_t synchronisations(const Side& side) const;
    void signInUndisturbed();
    /// Notes how each sender shows its sends now, the faults over and every send answered, where none is noted yet.
    void noteWhatSendersShow();
    /// The side's newest messages of its chat with that user, as many as that, as the client holds them.
    json history(Side& side, const std::string& peer, int count);
    /// Prints what became of every message; false when one is lost or doubled.
    [[nodiscard]] bool judge();
    /// Prints what the side's log says between the two moments.
    void printLogBetween(const std::string& uid, Clock::time_point from, Clock::time_point to) const;
    /// Prints what the clients' logs say of it.
    void traceInLogs(const std::string& seqId) const;
    Sample takeSample();
    /// Lists the measured client's processes once in a while during the load, which shows whether a process's
    /// memory levels off.
    void listUnderLoad();
    /// Takes the samples one after the other, while nothing else happens, and prints their figures.
    void printFigures(const char* when);

    sandbox::Sandbox& platform_;
    const std::chrono::seconds length_;
    Pages pages_;
    std::array<Side, 2> sides_;
    Chance chance_;
    std::vector<Send> sends_;
    std::vector<EarlierMessage> earlier_;
    /// How the sender showed each message once the faults had ended, by sender and sequence number: the soak's own
    /// login afterwards may mend that, and a user does not sign in again to see it.
    std::map<std::pair<std::string, std::string>, int> shownOnceFaultsEnded_;
    std::vector<Recovery> recoveries_;
    std::mutex loginsMutex_;
    std::vector<Login> logins_;
    int64_t nextSeqId_ = 0;
    int filesStarted_ = 0;
    int uploadsRefused_ = 0;
    int kills_ = 0;
    /// Kills after which some of the client's processes did not end by themselves.
    int lingered_ = 0;
    int sleeps_ = 0;
    int rendererCrashes_ = 0;
    int drops_ = 0;
    int silences_ = 0;
    /// Silences that held what was sent meanwhile and passed it on at their end.
    int heldSilences_ = 0;
    /// Stalls of the whole link that ended a load.
    int stalls_ = 0;
    int fullDisks_ = 0;
    bool ownDisks_ = false;
    std::vector<int> silent_;
    /// Whether the silence holds what is sent meanwhile.
    bool holding_ = false;
    /// When each user next writes to the quiet chat.
    std::map<std::string, Clock::time_point> nextQuiet_;
    /// The first silence is to come as the load begins, and hold.
    bool earlyHold_;
    /// The side whose disk is full.
    Side* full_ = nullptr;
    std::atomic<int> faults_ = 0;
    /// The figures wait until the clients have caught up.
    bench::LastCall lastCall_;
    /// When the measured client's processes were last listed during the load.
    Clock::time_point lastListed_;
};

void Soak::start(Side& side) {
    const Clock::time_point before = Clock::now();
    side.client.start();
    // A killed client may have to be signed in again, if it died before it kept the login.
    bench::require(
        test::waitFor(
            [&] { return pages_.lastConnected(side.uid) > before || side.client.shows(test::Client::kLoginTitle); },
            test::kPatience * 2),
        "the client shows neither page nor login");
    if (pages_.lastConnected(side.uid) <= before) {
        side.client.typeLogin(side.uid);
        bench::require(test::waitFor([&] { return pages_.lastConnected(side.uid) > before; }, test::kPatience * 2),
                       "the page does not start");
    }
    side.running = true;
    side.uploads.clear();
}

void Soak::kill(Side& side) {
    const std::set<qint64> processes = side.client.processes();
    side.client.process().kill();
    // The browser's helpers notice that their parent has gone, and end by themselves. One that does not is named and
    // ended too, so that it shows in the figures without cutting the run short.
    if (!test::waitFor([&] { return std::ranges::none_of(processes, test::isAlive); })) {
        for (const qint64 process : processes) {
            if (!test::isAlive(process))
                continue;
            fmt::print(stderr, "still there after the client was killed: {} {}\n", process,
                       os::executableName(process).toStdString());
            ::kill(static_cast<pid_t>(process), SIGKILL);
        }
        ++lingered_;
        bench::require(test::waitFor([&] { return std::ranges::none_of(processes, test::isAlive); }),
                       "the killed client's processes linger");
    }
    side.running = false;
    interruptRecoveries(side);
    pages_.discardOrders(side.uid);
    mayBeCutOff(side);
    ++kills_;
}

void Soak::mayBeCutOff(const Side& side) {
    for (Send& send : sends_) {
        if (send.from == side.uid && !pages_.answer(send.orderId))
            send.mayBeCutOff = true;
    }
}

void Soak::sleep(Side& side) {
    interruptRecoveries(side);
    side.asleep = side.client.processes();
    for (const qint64 process : side.asleep)
        ::kill(static_cast<pid_t>(process), SIGSTOP);
    ++sleeps_;
}

void Soak::wake(Side& side) {
    if (side.asleep.empty())
        return;
    for (const qint64 process : std::exchange(side.asleep, {}))
        ::kill(static_cast<pid_t>(process), SIGCONT);
    expectRecovery("sleep", side, platform_.switchboard()->peersOf(side.uid));
}

void Soak::crashRenderer() {
    const bool agentPage = chance_.happens(0.5);
    Side& side = sides_[agentPage ? 0 : 1];
    if (!side.running || !side.asleep.empty())
        return;
    const std::unique_ptr<test::PageReader> reader = agentPage ? side.client.readPage(kAgentPage) : nullptr;
    const qint64 renderer = side.client.rendererOf(agentPage ? *reader : side.client.page());
    if (!agentPage)
        handOverBeforeCrash(side);
    const Clock::time_point before = Clock::now();
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    bench::require(test::waitFor([&] { return !test::isAlive(renderer); }), "the page's renderer lingers");
    ++rendererCrashes_;
    if (agentPage)
        return;
    bench::require(test::waitFor([&] { return pages_.lastConnected(side.uid) > before; }, test::kPatience * 2),
                   "the page does not come back after its renderer died");
    // The uploads' ends may have come while the page was away.
    side.uploads.clear();
}

void Soak::handOverBeforeCrash(Side& side) {
    // The client lives on, so what the page passed on to it is the client's to finish, and only a call that never left
    // the page is cut off. So that the two can be told apart, the page is given nothing new for a moment first, and
    // what it was given has time to reach the client.
    pages_.holdOrders(side.uid);
    static_cast<void>(test::waitFor([&] { return pages_.untaken(side.uid).empty(); }, kHandOver * 4));
    QTest::qWait(std::chrono::milliseconds(kHandOver).count());
    const std::set<int64_t> untaken = pages_.untaken(side.uid);
    for (Send& send : sends_) {
        if (send.from != side.uid || pages_.answer(send.orderId))
            continue;
        if (untaken.contains(send.orderId))
            send.mayBeCutOff = true;
        else if (pages_.taken(send.orderId))
            send.answerLost = true;
    }
}

int64_t Soak::orderSend(Side& side, const std::string& to, int64_t seqId, int type, const std::string& text,
                        const std::string& extdata) {
    const json message{{"seqId", std::to_string(seqId)}, {"type", type}, {"message", text}, {"extdata", extdata}};
    const int64_t orderId = pages_.order(side.uid, "chat", "sendMessage",
                                         {{"chatId", chatWith(to)}, {"needFeedBack", true}, {"message", message}});
    sends_.push_back({.from = side.uid, .to = to, .seqId = seqId, .orderId = orderId, .orderedAt = Clock::now()});
    return orderId;
}

void Soak::sendText(Side& side, const std::string& to) {
    const int64_t seqId = ++nextSeqId_;
    orderSend(side, to, seqId, kTextType, fmt::format("{} says {}", side.uid, seqId), "");
}

void Soak::sendFile(Side& side) {
    const int64_t seqId = ++nextSeqId_;
    const QString name = QString("soak-%1.bin").arg(seqId);
    const QString path = test::writeFile(test::scratchPath(name), test::randomBytes(chance_.between(kFileSize), seqId));
    const std::string tag = std::to_string(seqId);
    const int64_t orderId = pages_.order(side.uid, "filetrans", "addFileToChat",
                                         {{"chatId", side.chatId()},
                                          {"seqId", tag},
                                          {"customData", tag},
                                          {"fileInfo", {{"path", path.toStdString()}, {"name", name.toStdString()}}}});
    side.uploads.emplace(seqId, orderId);
    ++filesStarted_;
}

/// A finished upload becomes a message, as the real page does it. One that the client refused to start, as on a full
/// disk, has no end to wait for: the page tells the user at once.
void Soak::sendFileMessages(Side& side) {
    std::erase_if(side.uploads, [&](const auto& upload) {
        const std::optional<json> answer = pages_.answer(upload.second);
        const bool refused = answer && (answer->contains("error") || !answer->at("result").value("success", false));
        if (refused)
            fmt::print(stderr, "the upload of {} from {} was refused{}: {}\n", upload.first, side.uid,
                       full_ == &side ? " on a full disk" : "", answer->dump());
        uploadsRefused_ += refused;
        return refused;
    });
    for (const json& event : pages_.events(side.uid)) {
        if (event.value("eventId", "") != kTransferFinished)
            continue;
        const json& task = event.at("data");
        const json tag = task.value("customData", json());
        const int64_t seqId = tag.is_string() ? std::stoll(tag.get<std::string>()) : tag.get<int64_t>();
        if (!side.uploads.erase(seqId) || task.value("taskStatus", 0) != kTransferDone)
            continue;
        const json extdata{{"fileName", task.at("fileName")},
                           {"fileCode", task.at("fileCode")},
                           {"fileId", task.at("fileId")},
                           {"fileMD5", task.at("fileMD5")},
                           {"fileSize", task.at("totalBytes")}};
        orderSend(side, side.peer, seqId, kFileType, task.at("fileName").get<std::string>(), extdata.dump());
    }
}

void Soak::expectRecovery(const char* fault, const Side& side, std::vector<int> before) {
    // A side that sleeps or is down gets over nothing until it is back, which is timed by itself.
    if (side.running && side.asleep.empty())
        recoveries_.push_back({.fault = fault, .uid = side.uid, .at = Clock::now(), .before = std::move(before)});
}

void Soak::recordLogins() {
    platform_.switchboard()->onLogIn = [this](int peer, const std::string& uid) {
        const std::lock_guard lock(loginsMutex_);
        logins_.push_back({.uid = uid, .peer = peer, .at = Clock::now()});
    };
}

void Soak::interruptRecoveries(const Side& side) {
    // What came before the interruption still counts.
    noteReconnections();
    for (Recovery& recovery : recoveries_) {
        if (recovery.uid == side.uid && !recovery.reconnected && Clock::now() - recovery.at < kRecoveryWindow)
            recovery.interrupted = true;
    }
}

void Soak::noteReconnections() {
    const std::lock_guard lock(loginsMutex_);
    for (Recovery& recovery : recoveries_) {
        if (recovery.reconnected || recovery.interrupted)
            continue;
        const auto login = std::ranges::find_if(logins_, [&](const Login& login) {
            return login.uid == recovery.uid && login.at >= recovery.at && login.at - recovery.at < kRecoveryWindow &&
                   std::ranges::count(recovery.before, login.peer) == 0;
        });
        if (login != logins_.end())
            recovery.reconnected = login->at - recovery.at;
    }
}

/// The wall clock's time of that moment, by which the clients' logs can be searched.
std::string wallTimeOf(Clock::time_point at) {
    const auto wall = std::chrono::system_clock::now() -
                      std::chrono::duration_cast<std::chrono::system_clock::duration>(Clock::now() - at);
    return QDateTime::fromMSecsSinceEpoch(
               std::chrono::duration_cast<std::chrono::milliseconds>(wall.time_since_epoch()).count())
        .toString("HH:mm:ss.zzz")
        .toStdString();
}

/// Per kind of fault: how soon the side was signed in again, where it had to be, and how soon its first send after the
/// fault was answered. The slow ones are named on standard error, with their moment, to be looked up in the logs.
void Soak::printRecoveries() {
    noteReconnections();
    std::map<std::string, std::pair<std::vector<double>, std::vector<double>>> times;
    std::map<std::string, int> counts;
    for (const Recovery& recovery : recoveries_) {
        if (recovery.interrupted)
            continue;
        ++counts[recovery.fault];
        auto& [reconnections, answers] = times[recovery.fault];
        if (recovery.reconnected)
            reconnections.push_back(std::chrono::duration<double>(*recovery.reconnected).count());
        const auto first = std::ranges::find_if(
            sends_, [&](const Send& send) { return send.from == recovery.uid && send.orderedAt >= recovery.at; });
        if (first == sends_.end())
            continue;
        const std::optional<Clock::time_point> answeredAt = pages_.answeredAt(first->orderId);
        if (answeredAt)
            answers.push_back(std::chrono::duration<double>(*answeredAt - first->orderedAt).count());
        const auto late = [](std::optional<Clock::duration> taken) { return !taken || *taken > kSlowRecovery; };
        if (!late(recovery.reconnected) &&
            !late(answeredAt ? std::optional(*answeredAt - first->orderedAt) : std::nullopt))
            continue;
        fmt::print(stderr,
                   "soak slow recovery: {} of {} at {}: signed in again after {} s, first send {} at {}, "
                   "answered after {} s\n",
                   recovery.fault, recovery.uid, wallTimeOf(recovery.at),
                   recovery.reconnected ? std::chrono::duration<double>(*recovery.reconnected).count() : -1.0,
                   first->seqId, wallTimeOf(first->orderedAt),
                   answeredAt ? std::chrono::duration<double>(*answeredAt - first->orderedAt).count() : -1.0);
        printLogBetween(recovery.uid, recovery.at, answeredAt.value_or(recovery.at + kRecoveryWindow));
    }
    const auto figures = [](std::vector<double> seconds) {
        if (seconds.empty())
            return std::string("none");
        std::ranges::sort(seconds);
        return fmt::format("{} in median {:.2f} s, at most {:.2f} s", seconds.size(), seconds[seconds.size() / 2],
                           seconds.back());
    };
    for (const auto& [fault, pair] : times) {
        fmt::print("soak after {} ({}): signed in again on a new connection {}; first send answered {}\n", fault,
                   counts[fault], figures(pair.first), figures(pair.second));
    }
}

void Soak::injectFaults() {
    platform_.rpc().intercept([this](const sandbox::RpcCall&) {
        lastCall_.note();
        sandbox::RpcFault fault;
        if (chance_.happens(kDropBefore))
            fault.kind = sandbox::RpcFault::DropBefore;
        else if (chance_.happens(kDropAfter))
            fault.kind = sandbox::RpcFault::DropAfter;
        else if (chance_.happens(kCorrupt))
            fault.kind = sandbox::RpcFault::Corrupt;
        else if (chance_.happens(kDelay))
            fault.delay = std::chrono::milliseconds(chance_.between(kDelayMs));
        if (fault.kind != sandbox::RpcFault::None || fault.delay.count() > 0)
            ++faults_;
        return fault;
    });
    platform_.http().intercept(
        sandbox::FileStore::kUploadPath,
        [this](const sandbox::HttpRequest&, const std::function<sandbox::HttpResponse()>& proceed) {
            if (!chance_.happens(kRefusedUpload))
                return proceed();
            ++faults_;
            return sandbox::HttpResponse::error(503);
        });
}

void Soak::stopFaults() {
    platform_.rpc().intercept(lastCall_.noting());
    platform_.http().intercept(sandbox::FileStore::kUploadPath, nullptr);
    speak();
    makeRoom();
}

void Soak::silence(Side& side, bool holds) {
    for (const int peer : platform_.switchboard()->peersOf(side.uid)) {
        holds ? platform_.rpc().setHeld(peer, true) : platform_.rpc().setSilent(peer, true);
        silent_.push_back(peer);
    }
    holding_ = holds;
    if (silent_.empty())
        return;
    ++silences_;
    heldSilences_ += holds;
    expectRecovery(holds ? "held silence" : "silence", side, silent_);
    // Two sends to the quiet chat meet the silence: the first at once, the second well before the client gives up on
    // the connection.
    if (side.running && side.asleep.empty()) {
        sendText(side, kQuietPeer);
        nextQuiet_[side.uid] = Clock::now() + kQuietAgainInSilence;
    }
}

void Soak::speak() {
    for (const int peer : std::exchange(silent_, {}))
        holding_ ? platform_.rpc().setHeld(peer, false) : platform_.rpc().setSilent(peer, false);
}

bool Soak::mountDisks() {
    for (const Side& side : sides_) {
        if (QProcess::execute(
                "mount", {"-t", "tmpfs", "-o", QString("size=%1").arg(kDiskSize), "tmpfs", side.dataFolder()}) != 0)
            return false;
    }
    return true;
}

void Soak::fillDisk(Side& side) {
    const QString folder = side.dataFolder();
    for (int attempt = 0; attempt < kShrinkAttempts; ++attempt) {
        struct statvfs disk {};
        bench::require(::statvfs(QFile::encodeName(folder).constData(), &disk) == 0, "the disk cannot be read");
        const uint64_t used = (disk.f_blocks - disk.f_bfree) * disk.f_frsize;
        // Refused when the files have grown beyond that meanwhile.
        if (QProcess::execute("mount", {"-o", QString("remount,size=%1").arg(used + kDiskFullMargin), folder}) == 0) {
            full_ = &side;
            ++fullDisks_;
            return;
        }
    }
}

void Soak::makeRoom() {
    if (full_ == nullptr)
        return;
    bench::require(QProcess::execute("mount", {"-o", QString("remount,size=%1").arg(kDiskSize), full_->dataFolder()}) ==
                       0,
                   "the full disk cannot be given room again");
    // As the user would, once they have made room.
    if (full_->running && full_->asleep.empty()) {
        for (const QString& notice : full_->client.windows(kNoticeTitle))
            full_->client.xdotool({"windowactivate", "--sync", notice, "key", "Escape"});
    }
    full_ = nullptr;
}

/// Every call has its answer, and every upload its end, but for what a killed client took with it.
bool Soak::settled() const {
    for (const Side& side : sides_) {
        if (!side.uploads.empty())
            return false;
    }
    return std::ranges::all_of(
        sends_, [&](const Send& send) { return send.mayBeCutOff || send.answerLost || pages_.answer(send.orderId); });
}

size_t Soak::synchronisations(const Side& side) const {
    return std::ranges::count_if(pages_.events(side.uid),
                                 [](const json& event) { return event.value("eventId", "") == kSyncFinished; });
}

/// The guarantee holds after one login over a sound connection.
void Soak::signInUndisturbed() {
    std::map<std::string, size_t> before;
    for (const Side& side : sides_)
        before[side.uid] = synchronisations(side);
    for (const Side& side : sides_) {
        for (const int peer : platform_.switchboard()->peersOf(side.uid))
            platform_.rpc().close(peer);
    }
    for (const Side& side : sides_) {
        if (test::waitFor([&] { return synchronisations(side) > before[side.uid]; }, kSettling))
            continue;
        const QList<QByteArray> lines = side.client.log().split('\n');
        for (qsizetype line = std::max<qsizetype>(0, lines.size() - kLogLinesShown); line < lines.size(); ++line)
            fmt::print(stderr, "  {}: {}\n", side.uid, lines[line].toStdString());
        bench::require(false, fmt::format("no synchronisation of {} after a login over a sound connection", side.uid));
    }
}

void Soak::noteWhatSendersShow() {
    for (Side& side : sides_) {
        for (const std::string& peer : {side.peer, std::string(kQuietPeer)}) {
            // Every send of the soak is among the newest that many of the chat.
            for (const json& message : history(side, peer, static_cast<int>(sends_.size()) + kShownBeyondSends)) {
                if (message.value("fromUserId", "") == side.uid)
                    shownOnceFaultsEnded_.emplace(std::pair(side.uid, message.at("message").value("seqId", "")),
                                                  message.value("msgState", 0));
            }
        }
    }
}

json Soak::history(Side& side, const std::string& peer, int count) {
    const int64_t id = pages_.order(side.uid, "chat", "getMessageListByChatId",
                                    {{"chatId", chatWith(peer)}, {"count", count}, {"onlyLocalMsg", true}});
    // With the earlier messages, the whole history takes the client and the page many seconds to load and pass on.
    bench::require(test::waitFor([&] { return pages_.answer(id).has_value(); }, kSettling), "no history");
    return pages_.answer(id)->at("result").at("data").value("msgList", json::array());
}

/// A client's history at the end, where each send looks itself up: with the earlier messages in it, scanning all of it
/// for every send would make the judging of a long run slow.
class History {
public:
    explicit History(json messages) : messages_(std::move(messages)) {
        for (size_t index = 0; index < messages_.size(); ++index) {
            const json& message = messages_[index];
            byMsgId_.emplace(message.value("msgId", ""), index);
            bySender_.emplace(std::pair(message.value("fromUserId", ""), message.at("message").value("seqId", "")),
                              index);
        }
    }

    /// The copies of a send, by the id that the server gave it if any, and by its sender and sequence number.
    std::vector<json> copiesOf(const std::string& msgId, const std::string& from, const std::string& seqId) const {
        std::set<size_t> found;
        const auto collect = [&found](const auto& range) {
            for (auto entry = range.first; entry != range.second; ++entry)
                found.insert(entry->second);
        };
        if (!msgId.empty())
            collect(byMsgId_.equal_range(msgId));
        collect(bySender_.equal_range(std::pair(from, seqId)));
        std::vector<json> copies;
        copies.reserve(found.size());
        for (const size_t index : found)
            copies.push_back(messages_[index]);
        return copies;
    }

private:
    const json messages_;
    std::multimap<std::string, size_t> byMsgId_;
    std::multimap<std::pair<std::string, std::string>, size_t> bySender_;
};

/// What became of one send, as both clients show it after the last login.
enum class Verdict { Delivered, DeliveredShownFailed, StillSending, ShownFailed, Refused, CutOff, Lost, Doubled };
constexpr std::array kVerdictNames{
    "delivered", "delivered-but-shown-failed", "still-sending", "shown-failed", "refused", "cut-off", "lost",
    "doubled"};

/// What the headline counts as lost: a message that the user does not get, and one that the user is shown wrongly,
/// since a user who believes a message failed, or waits for it, writes it again.
bool countsAsLost(Verdict verdict) {
    return verdict == Verdict::Lost || verdict == Verdict::DeliveredShownFailed || verdict == Verdict::StillSending;
}

bool isFailedState(int state) {
    return state == kSendFailed || state == kSendAborted;
}

bool shownFailed(const json& message) {
    return isFailedState(message.value("msgState", 0));
}

/// `shownEarlier` is how the sender showed it once the faults had ended and every send was answered, if it did then.
Verdict verdictOf(bool accepted, const std::vector<json>& own, const std::vector<json>& peers,
                  const std::optional<json>& answer, bool mayBeCutOff, std::optional<int> shownEarlier) {
    if (own.size() > 1 || peers.size() > 1)
        return Verdict::Doubled;
    if (accepted && (own.empty() || peers.empty()))
        return Verdict::Lost;
    // Every send has had its answer, so nothing is on its way any more, then or after the last login.
    const auto shows = [&](auto&& is) {
        return (!own.empty() && is(own.front().value("msgState", 0))) || (shownEarlier && is(*shownEarlier));
    };
    if (shows([](int state) { return state == kSending; }))
        return Verdict::StillSending;
    if (accepted)
        return shows(isFailedState) ? Verdict::DeliveredShownFailed : Verdict::Delivered;
    if (!peers.empty())
        return Verdict::Lost;
    if (!own.empty())
        return shownFailed(own.front()) ? Verdict::ShownFailed : Verdict::Lost;
    // Not stored at all: the client said no at once, or died before it had the call.
    if (answer && (answer->contains("error") || answer->at("result").value("retcode", 0) != 0))
        return Verdict::Refused;
    return mayBeCutOff && !answer ? Verdict::CutOff : Verdict::Lost;
}

/// How many verdicts of each kind, in all and by sender.
struct Tally {
    void add(const std::string& from, Verdict verdict) {
        ++counts[verdict];
        ++bySender[from][verdict];
    }

    int lost() const {
        int lost = 0;
        for (const auto& [verdict, count] : counts)
            lost += countsAsLost(verdict) ? count : 0;
        return lost;
    }

    /// Those cut off were never in the client's hands.
    int sent() const {
        int sent = 0;
        for (const auto& [verdict, count] : counts)
            sent += verdict == Verdict::CutOff ? 0 : count;
        return sent;
    }

    int count(Verdict verdict) const {
        const auto found = counts.find(verdict);
        return found == counts.end() ? 0 : found->second;
    }

    void print(const std::string& prefix) const {
        for (const auto& [uid, verdicts] : bySender) {
            std::string figures;
            for (const auto& [verdict, count] : verdicts)
                figures += fmt::format(" {}={}", kVerdictNames[static_cast<size_t>(verdict)], count);
            fmt::print("{} from {}:{}\n", prefix, uid, figures);
        }
    }

    std::map<Verdict, int> counts;
    std::map<std::string, std::map<Verdict, int>> bySender;
};

std::string receiverOf(const std::string& from) {
    return from == sandbox::kEmployee ? sandbox::kColleague : sandbox::kEmployee;
}

bool isWrong(Verdict verdict) {
    return countsAsLost(verdict) || verdict == Verdict::Doubled;
}

bool Soak::judge() {
    std::map<std::string, History> histories;
    std::map<std::string, History> quietHistories;
    for (Side& side : sides_) {
        histories.emplace(side.uid, history(side, side.peer, kWholeHistory));
        quietHistories.emplace(side.uid, history(side, kQuietPeer, kWholeHistory));
    }
    std::map<std::pair<std::string, int64_t>, int64_t> accepted;
    // The quiet peer has no client, so the server's copies stand in for the receiver's: by sender and sequence
    // number, since the server keeps one message for each of those and a second would be a double.
    std::map<std::pair<std::string, std::string>, std::vector<json>> onServer;
    {
        const auto world = platform_.world();
        accepted = world->singleChat(sandbox::kEmployee, sandbox::kColleague).sequences;
        for (const Side& side : sides_) {
            const sandbox::Chat& quiet = world->singleChat(side.uid, kQuietPeer);
            accepted.insert(quiet.sequences.begin(), quiet.sequences.end());
            for (const auto& [msgId, message] : quiet.messages) {
                const auto body = Lorq::unpack<KVNS::ChatMsgBody>(message.content);
                if (message.kind == KVNS::MsgKind::kChat && body)
                    onServer[{message.fromId, std::to_string(body->seqId)}].push_back(json{{"msgId", msgId}});
            }
        }
    }
    const auto copiesOf = [&](const std::string& msgId, const std::string& from, const std::string& seqId) {
        std::map<std::string, std::vector<json>> copies;
        for (const auto& [uid, shown] : histories)
            copies[uid] = shown.copiesOf(msgId, from, seqId);
        return copies;
    };
    const auto shownEarlier = [&](const std::string& from, const std::string& seqId) -> std::optional<int> {
        const auto found = shownOnceFaultsEnded_.find({from, seqId});
        return found == shownOnceFaultsEnded_.end() ? std::nullopt : std::optional(found->second);
    };

    Tally busy;
    Tally quiet;
    for (const Send& send : sends_) {
        const std::string seqId = std::to_string(send.seqId);
        const auto found = accepted.find({send.from, send.seqId});
        const std::string msgId = found == accepted.end() ? std::string() : std::to_string(found->second);
        const bool isQuiet = send.to == kQuietPeer;
        std::vector<json> own;
        std::vector<json> received;
        if (isQuiet) {
            own = quietHistories.at(send.from).copiesOf(msgId, send.from, seqId);
            received = onServer[{send.from, seqId}];
        } else {
            auto copies = copiesOf(msgId, send.from, seqId);
            own = copies[send.from];
            received = copies[send.to];
        }
        const std::optional<json> answer = pages_.answer(send.orderId);
        const std::optional<int> earlierState = shownEarlier(send.from, seqId);
        const Verdict verdict = verdictOf(!msgId.empty(), own, received, answer, send.mayBeCutOff, earlierState);
        (isQuiet ? quiet : busy).add(send.from, verdict);
        if (isWrong(verdict)) {
            fmt::print(
                stderr,
                "{} {} to {}: server id {}, shown once the faults had ended as {}, copies {} and {}, answer {}\n",
                kVerdictNames[static_cast<size_t>(verdict)], send.seqId, send.to, msgId,
                earlierState ? std::to_string(*earlierState) : "nothing", json(own).dump(), json(received).dump(),
                answer.value_or(json()).dump());
            traceInLogs(seqId);
        }
    }
    // The earlier messages were on the platform before either client signed in, and have to be on both sides once,
    // shown as their sender sent them, like any other.
    Tally earlier;
    int earlierShown = 0;
    for (const EarlierMessage& message : earlier_) {
        auto copies = copiesOf(std::to_string(message.msgId), message.from, message.seqId);
        const std::string receiver = receiverOf(message.from);
        const Verdict verdict = verdictOf(true, copies[message.from], copies[receiver], std::nullopt, false,
                                          shownEarlier(message.from, message.seqId));
        earlier.add(message.from, verdict);
        if (isWrong(verdict) && earlierShown++ < kEarlierWrongShown)
            fmt::print(stderr, "{} earlier message {}: copies {} and {}\n", kVerdictNames[static_cast<size_t>(verdict)],
                       message.msgId, json(copies[message.from]).dump(), json(copies[receiver]).dump());
    }

    const int lost = busy.lost() + quiet.lost() + earlier.lost();
    const int doubled = busy.count(Verdict::Doubled) + quiet.count(Verdict::Doubled) + earlier.count(Verdict::Doubled);
    fmt::print("soak sent={} lost={} doubled={}\n", busy.sent() + quiet.sent(), lost, doubled);
    busy.print("soak");
    fmt::print("soak quiet chat with {}: sent={} lost={} doubled={}\n", kQuietPeer, quiet.sent(), quiet.lost(),
               quiet.count(Verdict::Doubled));
    quiet.print(fmt::format("soak quiet chat with {}", kQuietPeer));
    earlier.print(fmt::format("soak earlier {}", earlier_.size()));
    printRecoveries();
    fmt::print("soak files={} refused-files={} kills={} lingered={} sleeps={} renderer-crashes={} drops={} silences={} "
               "held-silences={} stalls={} full-disks={} faults={}\n",
               filesStarted_, uploadsRefused_, kills_, lingered_, sleeps_, rendererCrashes_, drops_, silences_,
               heldSilences_, stalls_, fullDisks_, faults_.load());
    return lost == 0 && doubled == 0;
}

void Soak::printLogBetween(const std::string& uid, Clock::time_point from, Clock::time_point to) const {
    const Side& side = sides_[uid == sides_[0].uid ? 0 : 1];
    // A line begins with its date and time in brackets, so that its time is its characters after the date.
    const std::string first = wallTimeOf(from);
    const std::string last = wallTimeOf(to);
    int shown = 0;
    for (const QByteArray& line : side.client.log().split('\n')) {
        const std::string time = line.mid(12, 12).toStdString();
        if (time.size() == 12 && time >= first && time <= last && shown++ < kRecoveryLogLines)
            fmt::print(stderr, "  {}: {}\n", uid, line.toStdString());
    }
}

void Soak::traceInLogs(const std::string& seqId) const {
    for (const Side& side : sides_) {
        for (const QByteArray& line : side.client.log().split('\n')) {
            if (line.contains(seqId.c_str()))
                fmt::print(stderr, "  {}: {}\n", side.uid, line.toStdString());
        }
    }
}

Sample sampleOf(const std::set<qint64>& processes) {
    Sample sample{.at = Clock::now(),
                  .memory = bench::proportionalMebibytes(processes),
                  .own = bench::ownMebibytes(processes),
                  .descriptors = bench::descriptorCount(processes)};
    for (const qint64 process : processes)
        sample.each.emplace_back(os::executableName(process).toStdString(), bench::proportionalMebibytes({process}),
                                 bench::ownMebibytes({process}));
    return sample;
}

/// Each process's name with its memory, all and own, in MiB.
std::string eachOf(const Sample& sample) {
    std::string each;
    for (const auto& [name, memory, own] : sample.each)
        each += fmt::format(" {}={:.1f}/{:.1f}", name, memory, own);
    return each;
}

Sample Soak::takeSample() {
    // The page's collector runs when it sees fit, and the garbage it has yet to collect would make the renderer's
    // figure depend on when it last ran: only what is still alive afterwards can grow.
    sides_[0].client.page().command("HeapProfiler.collectGarbage");
    return sampleOf(sides_[0].client.processes());
}

void Soak::listUnderLoad() {
    const Clock::time_point now = Clock::now();
    if (now - lastListed_ < kListUnderLoadEvery)
        return;
    lastListed_ = now;
    fmt::print(stderr, "soak under load at {}, in MiB, all/own:{}\n", wallTimeOf(now),
               eachOf(sampleOf(sides_[0].client.processes())));
}

void Soak::printFigures(const char* when) {
    // Clients that never fall quiet are a finding too: their figures are taken all the same, and the losses judged.
    const auto waited = std::chrono::round<std::chrono::seconds>(lastCall_.waitUntilQuiet(kFirstCatchUp)).count();
    if (lastCall_.quiet())
        fmt::print("soak {}: quiet, with no remote call for {} s, after {} s\n", when,
                   std::chrono::seconds(bench::LastCall::kQuiet).count(), waited);
    else
        fmt::print("soak {}: not quiet after {} s, the last remote call {} ms before\n", when, waited,
                   std::chrono::round<std::chrono::milliseconds>(lastCall_.sinceLast()).count());
    std::vector<Sample> samples;
    for (int taken = 0; taken < kSamples; ++taken) {
        if (taken > 0)
            QTest::qWait(std::chrono::milliseconds(kSampleEvery).count());
        samples.push_back(takeSample());
    }
    const auto [lowest, highest] = std::ranges::minmax_element(samples, {}, &Sample::own);
    fmt::print("soak {}: memory={:.1f}MiB own={:.1f}MiB descriptors={} processes={}, in MiB, all/own:{}\n", when,
               lowest->memory, lowest->own, lowest->descriptors, lowest->each.size(), eachOf(*lowest));
    fmt::print("soak {}: the sample of least own memory of {} over {} s; the highest: memory={:.1f}MiB own={:.1f}MiB "
               "descriptors={} processes={}, in MiB, all/own:{}\n",
               when, samples.size(),
               std::chrono::round<std::chrono::seconds>(samples.back().at - samples.front().at).count(),
               highest->memory, highest->own, highest->descriptors, highest->each.size(), eachOf(*highest));
    // What the page itself holds, to tell its growth from the program's.
    test::PageReader& page = sides_[0].client.page();
    const json heap = page.command("Runtime.getHeapUsage");
    const json counters = page.command("Memory.getDOMCounters");
    fmt::print("soak {}: page script heap={:.1f}MiB nodes={} listeners={}\n", when,
               heap.value("usedSize", 0.0) / (1024 * 1024), counters.value("nodes", 0),
               counters.value("jsEventListeners", 0));
    std::fflush(stdout);
}

void Soak::warmUp() {
    platform_.rpc().intercept(lastCall_.noting());
    ownDisks_ = mountDisks();
    if (!ownDisks_)
        fmt::print("soak: no disk of their own for the users' files can be mounted here, so none is ever full\n");
    {
        const auto world = platform_.world();
        sandbox::generateAccount(*world, sandbox::kLargeAccount);
        sandbox::Chat& chat = world->singleChat(sandbox::kEmployee, sandbox::kColleague);
        // The account's own history of the chat has been read already, and a client fetches that only when asked.
        const int64_t read = world->lastTick();
        sandbox::generateHistory(*world, chat, kEarlierMessages);
        for (const auto& [msgId, message] : chat.messages) {
            if (msgId <= read)
                continue;
            const auto body = Lorq::unpack<KVNS::ChatMsgBody>(message.content);
            bench::require(body.has_value(), "an earlier message cannot be read");
            earlier_.push_back({.msgId = msgId, .from = message.fromId, .seqId = std::to_string(body->seqId)});
        }
    }
    test::installAgent(sides_[0].client.home().path("bin"));
    for (Side& side : sides_) {
        side.client.start();
        side.client.signIn(side.uid);
        bench::require(test::waitFor([&] { return pages_.lastConnected(side.uid) != Clock::time_point(); }),
                       "the page does not start");
        side.running = true;
    }
    for (const Side& side : sides_)
        bench::require(test::waitFor([&] { return synchronisations(side) > 0; }, kFirstCatchUp),
                       "the first login settles");
    // The agent's ports are the machine's, so only the measured client has one.
    bench::require(test::waitFor([&] {
                       return std::ranges::any_of(sides_[0].client.processes(),
                                                  [](qint64 process) { return os::executableName(process) == "node"; });
                   }),
                   "the agent does not start");
    // Shows what the calls below take up, which a client that grew with every call would show too.
    printFigures("before the warm-up calls");
    Side& measured = sides_[0];
    const int64_t id =
        pages_.order(measured.uid, "chat", "getMessageListByChatId",
                     {{"chatId", measured.chatId()}, {"count", 20}, {"onlyLocalMsg", true}}, kWarmUpCalls);
    bench::require(test::waitFor([&] { return pages_.answer(id).has_value(); }, kSettling), "the page warms up");
}

void Soak::load(Clock::duration length) {
    injectFaults();
    const Clock::time_point end = Clock::now() + length;
    std::map<std::string, Clock::time_point> nextText, nextFile;
    Clock::time_point nextDrop = Clock::now() + std::chrono::milliseconds(chance_.between(kDropPause));
    Clock::time_point nextKill = Clock::now() + std::chrono::milliseconds(chance_.between(kKillPause));
    Clock::time_point nextCrash = Clock::now() + std::chrono::milliseconds(chance_.between(kRendererCrashPause));
    Clock::time_point nextSilence =
        Clock::now() + (earlyHold_ ? 0ms : std::chrono::milliseconds(chance_.between(kSilencePause)));
    Clock::time_point nextFullDisk = Clock::now() + std::chrono::milliseconds(chance_.between(kDiskFullPause));
    Clock::time_point restart, spoken, roomMade;
    for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
        for (Side& side : sides_) {
            // A sleeping machine's user does not write either.
            if (!side.running || !side.asleep.empty())
                continue;
            sendFileMessages(side);
            if (now >= nextText[side.uid]) {
                sendText(side, side.peer);
                nextText[side.uid] = now + std::chrono::milliseconds(chance_.between(kTextPause));
            }
            if (now >= nextQuiet_[side.uid]) {
                sendText(side, kQuietPeer);
                nextQuiet_[side.uid] = now + std::chrono::milliseconds(chance_.between(kQuietPause));
            }
            if (now >= nextFile[side.uid]) {
                sendFile(side);
                nextFile[side.uid] = now + std::chrono::milliseconds(chance_.between(kFilePause));
            }
        }
        listUnderLoad();
        if (now >= nextDrop) {
            const Side& side = sides_[chance_.between({0, 1})];
            const auto peers = platform_.switchboard()->peersOf(side.uid);
            for (const int peer : peers)
                platform_.rpc().close(peer);
            drops_ += !peers.empty();
            if (!peers.empty())
                expectRecovery("cut", side, peers);
            nextDrop = now + std::chrono::milliseconds(chance_.between(kDropPause));
        }
        if (silent_.empty() && now >= nextSilence) {
            // The early one falls on the client that is never killed, for as long as any, so that its sends meet it.
            const bool early = std::exchange(earlyHold_, false);
            silence(sides_[early ? 0 : chance_.between({0, 1})], early || chance_.happens(kHeldShare));
            spoken = now + std::chrono::milliseconds(early ? kSilenceLength.second : chance_.between(kSilenceLength));
            nextSilence = spoken + std::chrono::milliseconds(chance_.between(kSilencePause));
        } else if (!silent_.empty() && now >= spoken) {
            speak();
        }
        if (ownDisks_ && full_ == nullptr && now >= nextFullDisk) {
            fillDisk(sides_[chance_.between({0, 1})]);
            roomMade = now + std::chrono::milliseconds(chance_.between(kDiskFullLength));
            nextFullDisk = roomMade + std::chrono::milliseconds(chance_.between(kDiskFullPause));
        } else if (full_ != nullptr && now >= roomMade) {
            makeRoom();
        }
        if (now >= nextCrash) {
            crashRenderer();
            nextCrash = Clock::now() + std::chrono::milliseconds(chance_.between(kRendererCrashPause));
        }
        Side& victim = sides_[1];
        if (victim.running && victim.asleep.empty() && now >= nextKill) {
            if (chance_.happens(kSleepShare)) {
                sleep(victim);
                restart = now + std::chrono::milliseconds(chance_.between(kSleepLength));
            } else {
                kill(victim);
                restart = now + std::chrono::milliseconds(chance_.between(kDowntime));
            }
        } else if ((!victim.running || !victim.asleep.empty()) && now >= restart) {
            if (victim.running) {
                wake(victim);
            } else {
                // A user whose disk is full makes room before starting the client again.
                if (full_ == &victim)
                    makeRoom();
                start(victim);
            }
            nextKill = Clock::now() + std::chrono::milliseconds(chance_.between(kKillPause));
        }
        QTest::qWait(50);
    }
}

void Soak::stall() {
    stopFaults();
    Side& side = sides_[0];
    silence(side, true);
    for (int sent = 1; sent < kStalledSends; ++sent) {
        QTest::qWait(std::chrono::milliseconds(kStalledSendPause).count());
        sendText(side, kQuietPeer);
    }
    QTest::qWait(std::chrono::milliseconds(kStallLength).count());
    stalls_ += !silent_.empty();
}

void Soak::quieten() {
    stopFaults();
    wake(sides_[1]);
    if (!sides_[1].running)
        start(sides_[1]);
    const bool quiet = test::waitFor(
        [&] {
            for (Side& side : sides_)
                sendFileMessages(side);
            return settled();
        },
        kSettling);
    if (!quiet) {
        for (const Send& send : sends_) {
            if (!send.mayBeCutOff && !send.answerLost && !pages_.answer(send.orderId))
                fmt::print(stderr, "no answer to the send of {} from {}\n", send.seqId, send.from);
        }
        for (const Side& side : sides_) {
            for (const auto& [seqId, orderId] : side.uploads)
                fmt::print(stderr, "no end to the upload of {} from {}, answer {}\n", seqId, side.uid,
                           pages_.answer(orderId).value_or(json()).dump());
        }
    }
}

Soak::~Soak() {
    // The sandbox outlives the soak, and its threads would go on noting calls and logins here.
    platform_.rpc().intercept(nullptr);
    platform_.switchboard()->onLogIn = nullptr;
    // The clients may still hold files there; the disks go once they have let go.
    if (ownDisks_) {
        for (const Side& side : sides_)
            QProcess::execute("umount", {"--lazy", side.dataFolder()});
    }
}

int Soak::run() {
    recordLogins();
    warmUp();
    // Far from the clients' own counters, which start at random.
    nextSeqId_ = 1'000'000'000;

    // After warm-up the figures are taken as at the end, with the load stopped and settled, once the clients are
    // quiet. Taken under load, they would also hold what is on its way (sends, uploads, pages touched since the last
    // return of free pages), and the quiet end would look smaller by that much, which would hide as much growth.
    // The figures come before the senders' messages are read, which takes memory of its own, and before the login
    // that follows, at both points alike.
    load(std::min<Clock::duration>(kLoadBeforeFigures, length_));
    stall();
    quieten();
    printFigures("after warm-up");
    noteWhatSendersShow();
    signInUndisturbed();
    load(length_);
    stall();
    quieten();
    printFigures("at the end");
    noteWhatSendersShow();
    signInUndisturbed();
    return judge() ? EXIT_SUCCESS : EXIT_FAILURE;
}

uint64_t soakSeed() {
    bool valid = false;
    const qulonglong seed = qEnvironmentVariable("SOAK_SEED").toULongLong(&valid);
    return valid ? seed : std::random_device()();
}

std::chrono::seconds soakLength() {
    bool valid = false;
    const int minutes = qEnvironmentVariableIntValue("SOAK_MINUTES", &valid);
    return valid && minutes > 0 ? std::chrono::minutes(minutes) : kDefaultLength;
}

} // namespace

int main(int argc, char** argv) {
    return test::runIsolated(argc, argv, test::Screen::Desktop, [&] {
        const QCoreApplication application(argc, argv);
        sandbox::Sandbox platform;
        const uint64_t seed = soakSeed();
        fmt::print("soak seed={}\n", seed);
        // For a short run that is to meet a held silence for sure.
        const bool earlyHold = qEnvironmentVariableIntValue("SOAK_EARLY_HOLD") != 0;
        Soak soak(platform, soakLength(), seed, earlyHold);
        return soak.run();
    });
}
