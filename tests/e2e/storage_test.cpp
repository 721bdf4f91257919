// The real executable's message file, looked at from outside with the sqlcipher shell: damaged between two runs,
// on a disk that fills up, and under a long run of incoming texts.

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
    void post(int count, int first = 0) {
        const auto board = platform.switchboard();
        for (int at = first; at < first + count; ++at)
            board->post(chat, sandbox::textMessage(board->world, kColleague, kTextPrefix + std::to_string(at)));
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
    EXPECT_EQ(keptBeside(file).size(), 1) << keptBeside(file).join(' ').toStdString();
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

TEST_F(Storage, TheWriteAheadLogStaysSmallUnderManyIncomingTexts) {
    // A text that arrives is read at once in the open chat: about ten pages between message, chat and read mark.
    constexpr int kTexts = 300;
    // The log is folded back at a thousand pages and cut to 4 MiB, but a fold waits for readers that are still on the
    // old pages, and a busy machine keeps them there longer. Folded only every 5,000 pages, it grew to 20 MB here.
    constexpr qint64 kLargestLog = 8'000'000;
    test::Client client(platform);
    client.start();
    client.signIn();
    QString file;
    ASSERT_EVENTUALLY(isConnected() && !(file = findMessageFile(client.home().path())).isEmpty());
    post(kTexts);
    ASSERT_TRUE(test::waitFor([&] { return storedTexts(file) == kTexts; }, 120s));
    EXPECT_LT(QFileInfo(file + "-wal").size(), kLargestLog);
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

} // namespace
