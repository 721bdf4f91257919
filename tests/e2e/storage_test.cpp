// The real executable's message file, looked at from outside with the sqlcipher shell: damaged between two runs,
// and on a disk that fills up.

#include "base/digest.h"
#include "tests/support/client/client.h"
#include "tests/support/files.h"
#include "tests/support/test.h"

#include <QDirIterator>

#include <nlohmann/json.hpp>

using nlohmann::json;
using sandbox::kColleague;
using sandbox::kEmployee;
using test::Client;
using test::require;
using namespace std::chrono_literals;

namespace {

constexpr char kMessagesFile[] = "tranquil.db";
/// What app.dat gives the client to derive the files' keys with.
constexpr char kSalt[] = "burNesk";
constexpr int kPageSize = 4096;
constexpr char kNoticeTitle[] = "提示";
constexpr char kTextPrefix[] = "text ";
/// What a message's state is once its send has failed.
constexpr int kSendFailed = 2;
/// What the chat's page asks for when it opens.
constexpr int kPageOfHistory = 20;

/// Empty while there is none.
QString findMessageFile(const QString& folder) {
    QDirIterator file(folder, {kMessagesFile}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return file.hasNext() ? file.next() : QString();
}

/// What the statements print, line by line, on the file that the client keeps for the user whose folder it lies in.
QStringList runSql(const QString& path, const QString& sql) {
    const QString userKey = QFileInfo(path).dir().dirName();
    const QString key = md5HexString((userKey + kSalt).toUtf8()).toUpper();
    test::ChildProcess shell(
        "sqlcipher",
        {path, QString("PRAGMA key='%1'; PRAGMA cipher_page_size=%2; %3").arg(key).arg(kPageSize).arg(sql)});
    QStringList lines;
    for (QByteArray line = shell.nextLine(); !line.isEmpty(); line = shell.nextLine())
        lines << QString::fromUtf8(line.trimmed());
    return lines;
}

/// -1 when the file cannot be read.
int storedTexts(const QString& path) {
    const QStringList lines =
        runSql(path, QString("SELECT COUNT(*) FROM tq_im_message WHERE content LIKE '%1%';").arg(kTextPrefix));
    bool isNumber = false;
    const int count = lines.value(0).toInt(&isNumber);
    return isNumber ? count : -1;
}

/// -1 when the file cannot be read.
int countOf(const QString& path, const QString& condition) {
    bool isNumber = false;
    const int count =
        runSql(path, "SELECT COUNT(*) FROM tq_im_message WHERE " + condition + ";").value(0).toInt(&isNumber);
    return isNumber ? count : -1;
}

bool hasText(const QString& path, const std::string& text) {
    return runSql(path, QString("SELECT COUNT(*) FROM tq_im_message WHERE content='%1';").arg(text.c_str())).value(0) ==
           "1";
}

QStringList keptBeside(const QString& path) {
    const QFileInfo file(path);
    return file.dir().entryList({file.fileName() + ".damaged-*"}, QDir::Files, QDir::Name);
}

/// Presses Escape in the notice until it has gone: the main window may come up over it meanwhile.
void dismissNotice(const Client& client) {
    const auto press = [&] {
        client.xdotool({"windowactivate", "--sync", client.windows(kNoticeTitle).value(0), "key", "Escape"});
        return false;
    };
    ASSERT_EVENTUALLY(!client.shows(kNoticeTitle) || press());
}

class Storage : public testing::Test {
protected:
    void post(int count, int first = 0) { post(chat, kColleague, count, first); }
    void post(sandbox::Chat& into, const char* from, int count, int first) {
        const auto board = platform.switchboard();
        for (int at = first; at < first + count; ++at)
            board->post(into, sandbox::textMessage(board->world, from, kTextPrefix + std::to_string(at)));
    }

    /// What the script gives, with the page's bridge as `call`; null while the page cannot answer.
    static json withBridge(Client& client, const QString& script) {
        try {
            return client.page().evaluate(
                QString("import(new URL('js/bridge.js', location.href).href).then(({ call }) => %1)").arg(script));
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    static json call(Client& client, const char* module, const char* method, const json& parameters) {
        return withBridge(
            client, QString("call('%1', '%2', %3)").arg(module, method, QString::fromStdString(parameters.dump())));
    }

    bool isConnected() { return !platform.switchboard()->peersOf(kEmployee).empty(); }

    /// Whether a user and mount namespace with a tmpfs of its own can be made here.
    static bool canMountDisks() {
        const QString mountable = test::scratchPath("mount-probe");
        QDir().mkpath(mountable);
        return QProcess::execute("unshare", {"-rm", "mount", "-t", "tmpfs", "tmpfs", mountable}) == 0;
    }

    /// From its second start on, the user's files live on a small disk of their own, fresh. Gives the message file as
    /// the client sees it, once the client is signed in again on that disk.
    QString startOnSmallDisk(Client& client) {
        client.start();
        client.signIn();
        QString file;
        require([&] { return !(file = findMessageFile(client.home().path())).isEmpty(); }, "no message file");
        client.start();
        require([&] { return isConnected(); }, "no connection");
        QString seen = QString("/proc/%1/root%2").arg(client.process().processId()).arg(file);
        require([&] { return storedTexts(seen) == 0; }, "the small disk holds no message file");
        return seen;
    }

    /// Fills the disk on which the file lies; gives the filler, which makes room again once it is removed.
    static QString fillDiskOf(const QString& file) {
        QString filler = QFileInfo(file).dir().filePath("filler");
        QFile fill(filler);
        if (!fill.open(QIODevice::WriteOnly))
            throw std::runtime_error("no filler");
        const QByteArray block(64 * 1024, 'x');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
        return filler;
    }

    static Client::Options smallDisk() {
        const QString launcher =
            R"(f=$(find "$HOME" -name tranquil.db -print -quit); [ -z "$f" ] || mount -t tmpfs -o size=$0 tmpfs "${f%/*}" || exit 1; exec "$@")";
        return {.launcher = {"unshare", "-rm", "sh", "-c", launcher, "8m"}};
    }

    sandbox::Sandbox platform;
    sandbox::Chat& chat = platform.world()->singleChat(kEmployee, kColleague);
};

TEST_F(Storage, ADamagedMessageFileIsKeptAsideAndItsHistoryFetchedAgain) {
    constexpr int kTexts = 300;
    post(kTexts);
    test::Client client(platform);
    client.start();
    client.signIn();
    QString file;
    ASSERT_EVENTUALLY(!(file = findMessageFile(client.home().path())).isEmpty() && storedTexts(file) == kTexts);

    // A page in the middle goes bad while the client is away, with all that it wrote in the file itself.
    client.process().kill();
    client.process().waitForFinished();
    runSql(file, "PRAGMA wal_checkpoint(TRUNCATE);");
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
        damaged.seek(damaged.size() / 2 / kPageSize * kPageSize);
        damaged.write(test::randomBytes(kPageSize));
    }

    // The open chat was read, so the server has nothing unread to give: the chat list brings the newest text, and
    // the page's history call those before it.
    client.start();
    ASSERT_EVENTUALLY(client.shows(kNoticeTitle));
    // What the damaged file still holds is read back meanwhile, with journals of its own beside it.
    EXPECT_EVENTUALLY(keptBeside(file).size() == 1) << keptBeside(file).join(' ').toStdString();
    const auto hasNewest = [&] { return hasText(file, kTextPrefix + std::to_string(kTexts - 1)); };
    EXPECT_EVENTUALLY(hasNewest() && storedTexts(file) >= kPageOfHistory);
    client.saveScreen("damaged-message-file");
    dismissNotice(client);
    const int refetched = storedTexts(file);

    // The fresh file is no cause for a second notice.
    client.start();
    ASSERT_EVENTUALLY(isConnected());
    EXPECT_FALSE(test::waitFor([&] { return client.shows(kNoticeTitle); }, 3s));
    EXPECT_EQ(keptBeside(file).size(), 1);
    EXPECT_GE(storedTexts(file), refetched);
    EXPECT_TRUE(hasNewest());
}

TEST_F(Storage, ADamagedMessageFileLosesOnlyTheRowsOfItsDamagedPage) {
    constexpr int kTexts = 3000;
    constexpr int kSavedHere = 5;
    constexpr char kSavedPrefix[] = "saved here ";
    // A page of the message table holds a few dozen rows.
    constexpr int kMostOnAPage = 60;
    post(kTexts);
    test::Client client(platform);
    client.start();
    client.signIn();
    QString file;
    ASSERT_EVENTUALLY(!(file = findMessageFile(client.home().path())).isEmpty() && storedTexts(file) == kTexts);
    // Messages that only this machine holds: the server has never seen them.
    for (int saved = 0; saved < kSavedHere; ++saved) {
        const json message{
            {"chatId", "u" + std::string(kColleague)},
            {"message", {{"type", 1}, {"message", kSavedPrefix + std::to_string(saved)}, {"extdata", ""}}}};
        json answer;
        ASSERT_EVENTUALLY(!(answer = call(client, "chat", "saveMessage", message)).is_null());
        ASSERT_EQ(answer.value("retcode", -1), 0) << answer.dump();
    }
    const QString saved = QString("content LIKE '%1%'").arg(kSavedPrefix);
    ASSERT_EQ(countOf(file, saved), kSavedHere);

    // As a failing disk would have it: a page in the middle, and once that file has been replaced, a page a quarter
    // into the new one.
    const int oldest = kTexts - 2 * kPageOfHistory;
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        client.process().kill();
        client.process().waitForFinished();
        runSql(file, "PRAGMA wal_checkpoint(TRUNCATE);");
        {
            QFile damaged(file);
            ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
            damaged.seek(damaged.size() / (2 * round) / kPageSize * kPageSize);
            damaged.write(test::randomBytes(kPageSize));
        }

        client.start();
        ASSERT_EVENTUALLY(client.shows(kNoticeTitle));
        dismissNotice(client);
        // Only the read-back can bring the messages saved here, the newest rows of its table; once it has ended, its
        // journals are gone too (before it begins, the kept file has none either). Nothing has been fetched again by
        // then but the chat's newest messages, which its page asks for.
        EXPECT_EVENTUALLY(countOf(file, saved) == kSavedHere);
        ASSERT_EVENTUALLY(keptBeside(file).size() == round) << keptBeside(file).join(' ').toStdString();
        const int older = countOf(file, QString("content LIKE '%1%' AND CAST(SUBSTR(content, %2) AS INTEGER) < %3")
                                            .arg(kTextPrefix)
                                            .arg(std::strlen(kTextPrefix) + 1)
                                            .arg(oldest));
        EXPECT_GE(older, oldest - round * kMostOnAPage);
    }
    const auto shownHere = [&] {
        const json list = call(client, "chat", "getMessageListByChatId",
                               {{"chatId", "u" + std::string(kColleague)}, {"count", 20}, {"onlyLocalMsg", true}});
        int shown = 0;
        for (const json& message : list.is_object() ? list.at("data").value("msgList", json::array()) : json::array())
            shown += message.value("content", "").starts_with(kSavedPrefix) ? 1 : 0;
        return shown;
    };
    EXPECT_EVENTUALLY(shownHere() == kSavedHere);
    // The rows read back keep their keys, so that those fetched again since are merged with them, not added twice.
    const QString doubled =
        QString("content LIKE '%1%' AND rowid NOT IN (SELECT MIN(rowid) FROM tq_im_message GROUP BY "
                "chatId, content)")
            .arg(kTextPrefix);
    EXPECT_EQ(countOf(file, doubled), 0);
    client.saveScreen("read-back-message-file");
}

TEST_F(Storage, TextsThatFindTheDiskFullAreStoredOnceThereIsRoom) {
    constexpr int kTexts = 100;
    if (!canMountDisks())
        GTEST_SKIP() << "a user and mount namespace with a tmpfs of its own cannot be made here";
    test::Client client(platform, smallDisk());
    const QString seen = startOnSmallDisk(client);

    const QString filler = fillDiskOf(seen);
    post(kTexts);
    ASSERT_EVENTUALLY(client.shows(kNoticeTitle));
    client.saveScreen("disk-full");
    EXPECT_LT(storedTexts(seen), kTexts);
    dismissNotice(client);

    ASSERT_TRUE(QFile::remove(filler));
    EXPECT_TRUE(test::waitFor([&] { return storedTexts(seen) == kTexts; }, 60s)) << storedTexts(seen);
    if (client.shows(kNoticeTitle)) {
        client.saveScreen("disk-full-second-notice");
        ADD_FAILURE() << "the user is told once\n" << client.log().right(20000).toStdString();
    }
    EXPECT_TRUE(client.log().contains("ExecUpdate sql failed. code(13)"));
}

TEST_F(Storage, ASendWhoseFailureFindsTheDiskFullIsShownFailedOnceThereIsRoom) {
    constexpr char kText[] = "sent into a full disk";
    constexpr int kRefusal = 1;
    if (!canMountDisks())
        GTEST_SKIP() << "a user and mount namespace with a tmpfs of its own cannot be made here";
    test::Client client(platform, smallDisk());
    const QString seen = startOnSmallDisk(client);

    // The send is stored as on its way, and its failure comes only once the disk has filled up.
    platform.rpc().intercept([](const sandbox::RpcCall& call) {
        sandbox::RpcFault fault = call.method == "sendMsg" ? sandbox::RpcFault::refusal(kRefusal) : sandbox::RpcFault();
        if (call.method == "sendMsg")
            fault.delay = 3s;
        return fault;
    });
    const QString bridge = "import(new URL('js/bridge.js', location.href).href)";
    const json message{{"chatId", "u" + std::string(kColleague)},
                       {"needFeedBack", true},
                       {"message", {{"seqId", "4242"}, {"type", 1}, {"message", kText}, {"extdata", ""}}}};
    // Refused while the page that the second start shows is still on its way.
    const auto startSend = [&] {
        try {
            client.page().evaluate(QString("%1.then(({ call }) => call('chat', 'sendMessage', %2)).then((answer) => "
                                           "{ window.sendAnswer = answer; }), 0")
                                       .arg(bridge, QString::fromStdString(message.dump())));
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    ASSERT_EVENTUALLY(startSend());
    ASSERT_EVENTUALLY(!platform.rpc().calls("sendMsg").empty());
    const QString filler = fillDiskOf(seen);
    json answer;
    ASSERT_EVENTUALLY(!(answer = client.page().evaluate("window.sendAnswer ?? null")).is_null());
    EXPECT_EQ(answer.value("retcode", 0), kRefusal);
    ASSERT_EVENTUALLY(client.shows(kNoticeTitle));
    dismissNotice(client);

    ASSERT_TRUE(QFile::remove(filler));
    const auto shownState = [&] {
        const json list = client.page().evaluate(QString("%1.then(({ call }) => call('chat', 'getMessageListByChatId', "
                                                         "{ chatId: 'u%2', count: 20, onlyLocalMsg: true }))")
                                                     .arg(bridge, kColleague));
        for (const json& shown : list.at("data").value("msgList", json::array())) {
            if (shown.value("content", "") == kText)
                return shown.value("msgState", 0);
        }
        return 0;
    };
    EXPECT_TRUE(test::waitFor([&] { return shownState() == kSendFailed; }, 30s)) << shownState();
}

TEST_F(Storage, ACatchUpThatFindsTheDiskFullIsStoredOnceThereIsRoomWhateverOthersWriteMeanwhile) {
    constexpr int kTextsInEachChat = 30;
    constexpr auto kAnswerDelay = 5s;
    constexpr auto kLastAnswerDelay = 2s;
    constexpr int kRefusal = 1;
    // The catch-ups that a start queues follow one another at once, each begun as the last answer of the one before
    // arrives; one tried again waits a while for room.
    constexpr auto kQuiet = kLastAnswerDelay + 2s;
    if (!canMountDisks())
        GTEST_SKIP() << "a user and mount namespace with a tmpfs of its own cannot be made here";
    test::Client client(platform, smallDisk());
    client.start();
    client.signIn();
    QString file;
    require([&] { return !(file = findMessageFile(client.home().path())).isEmpty(); }, "no message file");
    client.process().kill();
    client.process().waitForFinished();

    // Texts come in two chats while the user is away. The administrator's is the newer, and so the one that the page
    // opens, reads and fetches for itself; the colleague's come only with the catch-up.
    sandbox::Chat& withAdministrator = platform.world()->singleChat(kEmployee, sandbox::kAdministrator);
    post(kTextsInEachChat, 0);
    post(withAdministrator, sandbox::kAdministrator, kTextsInEachChat, kTextsInEachChat);
    // The catch-up's fetches are answered late, and the disk fills up meanwhile. Its last call, after its shared
    // commit, is refused late, so that it writes nothing more while the other thread commits many times.
    platform.rpc().intercept([&](const sandbox::RpcCall& call) {
        sandbox::RpcFault fault;
        if (call.method == "checkJoinApply")
            fault = sandbox::RpcFault::refusal(kRefusal);
        if (call.method == "getSingleMsg" || call.method == "checkJoinApply")
            fault.delay = call.method == "getSingleMsg" ? kAnswerDelay : kLastAnswerDelay;
        return fault;
    });
    const size_t fetchedBefore = platform.rpc().calls("getSingleMsg").size();
    // Each catch-up asks for the chat list first, and makes this call last, after its shared commit.
    const size_t listsBefore = platform.rpc().calls("getChatList").size();
    const size_t lastCallsBefore = platform.rpc().calls("checkJoinApply").size();
    const auto catchUpsRest = [&] {
        const size_t ended = platform.rpc().calls("checkJoinApply").size() - lastCallsBefore;
        return ended > 0 && ended == platform.rpc().calls("getChatList").size() - listsBefore;
    };
    client.start();
    ASSERT_EVENTUALLY(platform.rpc().calls("getSingleMsg").size() > fetchedBefore);
    const QString seen = QString("/proc/%1/root%2").arg(client.process().processId()).arg(file);
    const QString filler = fillDiskOf(seen);
    // Another thread stores settings all the while, on a disk that has room.
    ASSERT_EVENTUALLY(
        !withBridge(client, "{ let count = 0; window.writing = window.writing || setInterval(() => call('system', "
                            "'writeGlobalConfig', { key: 'storageTest', value: String(++count) }), 20); "
                            "return window.writing; }")
             .is_null());
    // Room comes back once no catch-up has run for a while, so that none that the start queued finds it.
    for (bool quiet = false; !quiet;) {
        ASSERT_TRUE(test::waitFor(catchUpsRest, 60s));
        quiet = !test::waitFor([&] { return !catchUpsRest(); }, kQuiet);
    }
    const QString fromColleague = QString("chatId='u%1' AND content LIKE '%2%'").arg(kColleague, kTextPrefix);
    EXPECT_LT(countOf(seen, fromColleague), kTextsInEachChat);
    ASSERT_EVENTUALLY(client.shows(kNoticeTitle));
    dismissNotice(client);

    platform.rpc().intercept(nullptr);
    ASSERT_TRUE(QFile::remove(filler));
    EXPECT_TRUE(test::waitFor([&] { return countOf(seen, fromColleague) == kTextsInEachChat; }, 60s))
        << countOf(seen, fromColleague);
}

} // namespace
