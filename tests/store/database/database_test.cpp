#include "base/user_paths.h"
#include "store/database/database_manager.h"
#include "store/database/storage_notice.h"
#include "store/database/transaction.h"
#include "tests/support/child_process.h"
#include "tests/support/earlier_run.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>
#include <future>

using namespace KVNPlatform;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

KVNDatabaseManager& manager() {
    return KVNDatabaseManager::GetInstance();
}

QString pathOf(const std::string& fileName) {
    return QString::fromStdString(KVNDatabaseManager::DatabasePath("1001", fileName));
}

/// The passphrase that the manager derives for the user key 1001.
constexpr char kKeyOf1001[] = "EBE9719A1F64951C8956F9C20137D7BA";
constexpr int kPageSize = 4096;

/// A file of some hundred pages, closed again.
void writeManyNotes(const QString& path) {
    KVNDatabase database;
    ASSERT_TRUE(database.Open(path.toStdString(), kKeyOf1001));
    ASSERT_TRUE(database.Exec("CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT)").succeeded());
    Transaction transaction(std::shared_ptr<KVNDatabase>(&database, [](KVNDatabase*) {}));
    for (int id = 1; id <= 400; ++id)
        transaction.run("INSERT INTO notes VALUES (?, ?)", id, std::string(1000, 'a' + id % 26));
    ASSERT_TRUE(transaction.commit());
}

/// Overwrites a page in the middle of the file, as a failing disk would.
void damageMiddle(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_GT(file.size(), 20 * kPageSize);
    file.seek(file.size() / 2 / kPageSize * kPageSize);
    file.write(test::randomBytes(kPageSize));
}

/// The names beside the file that a damaged one of that name was moved to.
QStringList keptBeside(const QString& path) {
    const QFileInfo file(path);
    return file.dir().entryList({file.fileName() + ".damaged-*"}, QDir::Files, QDir::Name);
}

std::vector<StorageNotice>& heard() {
    static auto* const notices = [] {
        auto* const notices = new std::vector<StorageNotice>;
        addStorageListener([notices](const StorageNotice& notice) { notices->push_back(notice); });
        return notices;
    }();
    return *notices;
}

std::shared_ptr<KVNDatabase> openNotes() {
    auto database = manager().GetDatabase("1001", "notes.db");
    EXPECT_TRUE(database->Exec("CREATE TABLE IF NOT EXISTS notes(id INTEGER PRIMARY KEY, text TEXT)").succeeded());
    return database;
}

class Database : public testing::Test {
protected:
    Database() {
        test::startPlatformServices();
        database = openNotes();
    }

    int noteCount() {
        const auto rows = database->ExecQuery("SELECT COUNT(*) FROM notes");
        return rows && rows->next() ? rows->GetInt(0) : -1;
    }

    std::shared_ptr<KVNDatabase> database;
};

} // namespace

TEST_F(Database, ReportsWhatBecameOfAStatement) {
    const auto inserted = database->ExecUpdate("INSERT INTO notes VALUES (?, ?)", 7, "seven");
    EXPECT_EQ(std::tuple(inserted.code, inserted.changes, inserted.lastInsertRowId), std::tuple(0, 1, 7));
    EXPECT_EQ(database->ExecUpdate("INSERT INTO notes VALUES (?, ?)", 7, "again").code, 1);
    EXPECT_EQ(database->ExecUpdate("INSERT INTO nowhere VALUES (1)").code, 1);
    EXPECT_EQ(database->ExecUpdate("SELECT * FROM notes").code, 100);

    for (const SqlValues& misfit : {SqlValues{8}, SqlValues{8, 9, 10}}) {
        EXPECT_EQ(database->ExecUpdate("INSERT INTO notes VALUES (?, ?)", misfit).code, -1);
        EXPECT_FALSE(database->ExecQuery("SELECT ?, ?", misfit));
    }
    EXPECT_EQ(noteCount(), 1);
}

TEST_F(Database, ReadsColumnsByName) {
    const auto row =
        database->ExecQuery("SELECT 1 AS a, ? AS a, ? AS none, ? AS text", INT64_MIN, Null_IData{}, "a\0b"s);
    ASSERT_TRUE(row->next());
    EXPECT_EQ(row->GetInt64("a"), INT64_MIN);
    EXPECT_EQ(row->GetString("none"), "");
    EXPECT_EQ(row->GetString("text"), "a\0b"s);
    EXPECT_EQ(row->GetInt("missing"), 0);
    row->Close();
    EXPECT_FALSE(row->next());
}

TEST_F(Database, ACursorStaysAtItsEnd) {
    database->Exec("INSERT INTO notes VALUES (1, 'one')");
    const auto rows = database->ExecQuery("SELECT text FROM notes");
    ASSERT_TRUE(rows->next());
    for (int call = 0; call < 3; ++call)
        EXPECT_FALSE(rows->next()) << "call " << call << " after the end read " << rows->GetString(0);
    EXPECT_FALSE(rows->failed());
}

TEST_F(Database, CursorsOfOneQueryAreIndependentAndSurviveASchemaChange) {
    database->Exec("INSERT INTO notes VALUES (1, 'one'), (2, 'two')");
    const auto textOf = [&](int id) { return database->ExecQuery("SELECT text FROM notes WHERE id=?", id); };
    textOf(0);
    const auto one = textOf(1);
    const auto two = textOf(2);
    ASSERT_TRUE(database->Exec("CREATE TABLE other(id)").succeeded());
    ASSERT_TRUE(one->next() && two->next());
    EXPECT_EQ(one->GetString(0) + two->GetString(0), "onetwo");
}

TEST_F(Database, AFailedCommitLeavesNoTransactionOpen) {
    database->Exec("PRAGMA foreign_keys=ON; CREATE TABLE links(note REFERENCES notes DEFERRABLE INITIALLY DEFERRED)");
    ASSERT_TRUE(database->BeginTransaction());
    EXPECT_FALSE(database->BeginTransaction());
    ASSERT_TRUE(database->Exec("INSERT INTO notes VALUES (1, ''); INSERT INTO links VALUES (2)").succeeded());
    EXPECT_FALSE(database->CommitTransaction());
    EXPECT_EQ(noteCount(), 0);
    EXPECT_TRUE(database->BeginTransaction());
}

// The abandoned transactions are named, not temporaries: Clang 14 ends a temporary only with its block, rather than
// with its statement, when that statement also calls a consteval constructor, as a literal passed as SQL does.

TEST_F(Database, StoresNothingOfAnAbandonedOrAbortedTransaction) {
    {
        Transaction abandoned(database);
        abandoned.run("INSERT INTO notes VALUES (1, '')");
    }

    Transaction aborted(database);
    aborted.run("INSERT INTO notes VALUES (2, '')");
    aborted.run("INSERT OR ROLLBACK INTO notes VALUES (2, '')");
    aborted.run("INSERT INTO notes VALUES (3, '')");
    EXPECT_FALSE(aborted.commit());
    EXPECT_EQ(noteCount(), 0);
}

TEST_F(Database, ATransactionBegunInsideAnotherOnItsThreadJoinsIt) {
    Transaction outer(database);
    outer.run("INSERT INTO notes VALUES (1, '')");
    EXPECT_TRUE(Transaction::isHeldHere(*database));
    {
        Transaction kept(database);
        kept.run("INSERT INTO notes VALUES (2, '')");
        EXPECT_TRUE(kept.commit());
        Transaction abandoned(database);
        abandoned.run("INSERT INTO notes VALUES (3, '')");
    }
    // Another thread waits for the outer one, and then sees what it and the nested one that ended well stored.
    auto reader = std::async(std::launch::async, [&] {
        EXPECT_FALSE(Transaction::isHeldHere(*database));
        Transaction(database).commit();
        return noteCount();
    });
    EXPECT_EQ(reader.wait_for(50ms), std::future_status::timeout);
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(reader.get(), 2);
    EXPECT_FALSE(Transaction::isHeldHere(*database));

    {
        Transaction abandoned(database);
        abandoned.run("INSERT INTO notes VALUES (4, '')");
    }
    EXPECT_EQ(noteCount(), 2);
}

TEST_F(Database, AStatementThatJoinsAnotherTransactionFailsAloneAndIsStoredOnlyWithIt) {
    const auto statement = [&](const char* sql) {
        Transaction single(database, Transaction::Nesting::Statement);
        single.run(std::string_view(sql), {});
        return single.commit();
    };
    {
        Transaction outer(database);
        EXPECT_TRUE(statement("INSERT INTO notes VALUES (1, '')"));
        // A failing statement within a transaction undoes only what it did itself.
        EXPECT_FALSE(statement("INSERT INTO notes VALUES (2, ''), (1, '')"));
        EXPECT_TRUE(statement("INSERT INTO notes VALUES (3, '')"));
        EXPECT_TRUE(Transaction::isHeldHere(*database));
    }
    EXPECT_EQ(noteCount(), 0);

    Transaction outer(database);
    ASSERT_TRUE(statement("INSERT INTO notes VALUES (1, '')"));
    EXPECT_FALSE(statement("INSERT INTO notes VALUES (2, ''), (1, '')"));
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(noteCount(), 1);
    // With no transaction to join it commits alone.
    EXPECT_TRUE(statement("INSERT INTO notes VALUES (4, '')"));
    EXPECT_EQ(noteCount(), 2);
}

TEST_F(Database, AJoinedStatementThatEndsWithoutCommitLeavesTheOuterTransactionAlone) {
    Transaction outer(database);
    outer.run("INSERT INTO notes VALUES (1, '')");
    {
        Transaction single(database, Transaction::Nesting::Statement);
        single.run("INSERT INTO notes VALUES (2, '')");
    }
    outer.run("INSERT INTO notes VALUES (3, '')");
    EXPECT_TRUE(outer.commit());
    // A statement holds no savepoint to undo on its own, so it is stored with the outer one.
    EXPECT_EQ(noteCount(), 3);
}

TEST_F(Database, NothingOfABatchThatSQLiteRolledBackIsStoredAfterwards) {
    // A row larger than the room left fails for want of pages, as on a full disk, and SQLite then drops the whole
    // transaction: what follows would otherwise be stored row by row, without the outer one.
    const auto pages = database->ExecQuery("PRAGMA page_count");
    ASSERT_TRUE(pages && pages->next());
    const std::string roomLeft = std::to_string(pages->GetInt(0) + 4);
    for (const auto nesting : {Transaction::Nesting::Statement, Transaction::Nesting::Savepoint}) {
        ASSERT_TRUE(database->Exec("PRAGMA max_page_count=" + roomLeft).succeeded());
        const auto joined = [&](int id, size_t size) {
            Transaction nested(database, nesting);
            nested.run("INSERT INTO notes VALUES (?, ?)", id, std::string(size, 'n'));
            return nested.commit();
        };
        Transaction outer(database);
        EXPECT_TRUE(joined(1, 10));
        EXPECT_FALSE(joined(2, 100 * kPageSize));
        EXPECT_FALSE(joined(3, 10));
        EXPECT_FALSE(outer.run("INSERT INTO notes VALUES (4, '')").succeeded());
        EXPECT_FALSE(outer.commit());
        EXPECT_FALSE(Transaction::isHeldHere(*database));
        EXPECT_EQ(noteCount(), 0) << "nesting " << static_cast<int>(nesting);
        ASSERT_TRUE(database->Exec("PRAGMA max_page_count=1073741823").succeeded());
    }
}

TEST_F(Database, AWriteThatFindsNoRoomTellsItsOwnCallerWhateverOthersFind) {
    const auto pages = database->ExecQuery("PRAGMA page_count");
    ASSERT_TRUE(pages && pages->next());
    ASSERT_TRUE(database->Exec("PRAGMA max_page_count=" + std::to_string(pages->GetInt(0))).succeeded());
    const auto write = [&](size_t size) {
        Transaction transaction(database);
        transaction.run("INSERT INTO notes VALUES (NULL, ?)", std::string(size, 'n'));
        return transaction.commit();
    };
    const auto roomAgain = [] { return test::logText().count("there is room again"); };

    const FullDiskWatch watch;
    // Past the limit on pages, as on a full disk.
    EXPECT_FALSE(write(10 * kPageSize));
    EXPECT_TRUE(watch.foundDiskFull());
    const auto before = roomAgain();
    // A write on another thread that succeeds, and a commit of nothing here: neither says anything of that write.
    std::async(std::launch::async, [] {
        const FullDiskWatch theirs;
        const auto other = manager().GetDatabase("1001", "other.db");
        ASSERT_TRUE(other->Exec("CREATE TABLE others(id)").succeeded());
        Transaction transaction(other);
        transaction.run("INSERT INTO others VALUES (1)");
        EXPECT_TRUE(transaction.commit());
        EXPECT_FALSE(theirs.foundDiskFull());
    }).get();
    EXPECT_EQ(roomAgain(), before + 1);
    EXPECT_FALSE(write(10 * kPageSize));
    EXPECT_TRUE(Transaction(database).commit());
    EXPECT_EQ(roomAgain(), before + 1) << "a commit that stores nothing finds no room";
    EXPECT_TRUE(watch.foundDiskFull());
    EXPECT_FALSE(FullDiskWatch().foundDiskFull());

    EXPECT_TRUE(write(10));
    EXPECT_EQ(roomAgain(), before + 2);
    ASSERT_TRUE(database->Exec("PRAGMA max_page_count=1073741823").succeeded());
}

TEST_F(Database, TheLogIsFoldedBackIntoTheFileOnlyAfterFiveThousandPages) {
    // Each commit writes the note's page and the table's root; a fold after a thousand pages would have begun the log
    // again well before the end.
    constexpr int kCommits = 1500;
    constexpr qint64 kFrameHeader = 24;
    for (int id = 0; id < kCommits; ++id) {
        Transaction transaction(database);
        transaction.run("INSERT INTO notes VALUES (NULL, ?)", std::string(kPageSize / 2, 'w'));
        ASSERT_TRUE(transaction.commit());
    }
    EXPECT_GE(QFileInfo(pathOf("notes.db") + "-wal").size(), kCommits * (kPageSize + kFrameHeader));
    EXPECT_TRUE(database->Checkpoint());
}

TEST_F(Database, DeletingWaitsForTheWriterAndLeavesNoFile) {
    ASSERT_EQ(manager().GetDatabase("1001", "notes.db"), database);
    // An open cursor keeps SQLite from removing the journal files itself.
    const auto cursor = database->ExecQuery("SELECT * FROM notes");
    Transaction transaction(database);
    auto deletion = std::async(std::launch::async, [] { manager().DeleteDatabase("1001", "notes.db"); });
    EXPECT_EQ(deletion.wait_for(50ms), std::future_status::timeout);
    transaction.run("INSERT INTO notes VALUES (1, '')");
    EXPECT_TRUE(transaction.commit());
    deletion.get();

    EXPECT_TRUE(QFileInfo(pathOf("notes.db")).dir().isEmpty());
    EXPECT_EQ(database->ExecUpdate("DELETE FROM notes").code, -1);
}

TEST_F(Database, AFileThatIsSlowToOpenHoldsUpOnlyThoseWhoAskForIt) {
    KVNDatabase holder;
    ASSERT_TRUE(holder.Open(pathOf("held.db").toStdString(), kKeyOf1001));
    // In this mode the lock of the first write is kept until the file is closed, and an open waits for it.
    ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE").succeeded());
    ASSERT_TRUE(holder.Exec("CREATE TABLE held(id INTEGER)").succeeded());
    const auto ask = [](const char* fileName) {
        return std::async(std::launch::async, [fileName] { return manager().GetDatabase("1001", fileName); });
    };
    auto opening = ask("held.db");
    auto again = ask("held.db");
    EXPECT_EQ(opening.wait_for(100ms), std::future_status::timeout);
    auto other = ask("notes.db");
    EXPECT_EQ(other.wait_for(test::kPatience / 2), std::future_status::ready);
    EXPECT_EQ(again.wait_for(0ms), std::future_status::timeout);

    holder.Close();
    const auto held = opening.get();
    ASSERT_TRUE(held);
    EXPECT_EQ(again.get(), held);
    EXPECT_EQ(other.get(), database);
}

TEST_F(Database, DeletingWaitsForAnOpenUnderWayAndClosesWhatItOpened) {
    const QString path = pathOf("deleted.db");
    KVNDatabase holder;
    ASSERT_TRUE(holder.Open(path.toStdString(), kKeyOf1001));
    ASSERT_TRUE(holder.Exec("PRAGMA locking_mode=EXCLUSIVE").succeeded());
    ASSERT_TRUE(holder.Exec("CREATE TABLE kept(id INTEGER)").succeeded());
    auto opening = std::async(std::launch::async, [] { return manager().GetDatabase("1001", "deleted.db"); });
    // The open is under way once it has the file, and then waits for the holder.
    const auto handlesOnFile = [target = std::filesystem::canonical(path.toStdString())] {
        const std::filesystem::directory_iterator handles("/proc/self/fd");
        return std::count_if(begin(handles), end(handles), [&](const auto& handle) {
            std::error_code gone;
            return std::filesystem::read_symlink(handle, gone) == target;
        });
    };
    ASSERT_TRUE(test::waitFor([&] { return handlesOnFile() == 2; }));
    auto deletion = std::async(std::launch::async, [] { manager().DeleteDatabase("1001", "deleted.db"); });
    EXPECT_EQ(deletion.wait_for(100ms), std::future_status::timeout);

    holder.Close();
    const auto held = opening.get();
    ASSERT_TRUE(held);
    deletion.get();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(held->ExecUpdate("CREATE TABLE later(id INTEGER)").code, -1);
    EXPECT_NE(manager().GetDatabase("1001", "deleted.db"), held);
}

TEST_F(Database, RefusesNamesThatLeaveTheUsersFolder) {
    const std::pair<std::string, std::string> names[] = {{"", "a.db"},    {"1002", ""},        {"..", "a.db"},
                                                         {"a/b", "a.db"}, {"1002", "../a.db"}, {"1002\0"s, "a.db"}};
    for (const auto& [userKey, fileName] : names)
        EXPECT_FALSE(manager().GetDatabase(userKey, fileName)) << userKey << ' ' << fileName;
    manager().DeleteDatabase("1002", "../1001");
    manager().DeleteDatabase("1001", "");
    EXPECT_TRUE(QFile::exists(pathOf("notes.db")));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(UserPathHelper::instance()->rootDir() + "1002")));
}

TEST(DatabaseFile, IsEncryptedUnderTheDerivedKey) {
    ASSERT_EQ(0, test::inEarlierRun([] { openNotes()->ExecUpdate("INSERT INTO notes VALUES (1, ?)", "top secret"); }));
    test::startPlatformServices();
    const QByteArray bytes = test::readFile(pathOf("notes.db")) + test::readFile(pathOf("notes.db-wal"));
    ASSERT_GT(bytes.size(), 4096);
    for (const char* plain : {"top secret", "notes", "SQLite"})
        EXPECT_FALSE(bytes.contains(plain)) << plain;

    const QString script =
        "PRAGMA key='EBE9719A1F64951C8956F9C20137D7BA'; PRAGMA cipher_page_size=4096; SELECT text FROM notes;";
    test::ChildProcess shell("sqlcipher", {pathOf("notes.db"), script});
    EXPECT_EQ(shell.nextLine().trimmed(), "top secret");
}

TEST(DatabaseFile, UnderAnotherKeyIsKeptAsideForAFreshOne) {
    test::startPlatformServices();
    const QString path = pathOf("notes.db");
    {
        KVNDatabase foreign;
        ASSERT_TRUE(foreign.Open(path.toStdString(), "another key"));
        foreign.Exec("CREATE TABLE theirs(id)");
    }
    const QByteArray before = test::readFile(path);
    const auto database = manager().GetDatabase("1001", "notes.db");
    ASSERT_TRUE(database);
    EXPECT_TRUE(database->ExecUpdate("CREATE TABLE theirs(id)").succeeded());
    ASSERT_EQ(keptBeside(path).size(), 1);
    EXPECT_EQ(test::readFile(QFileInfo(path).dir().filePath(keptBeside(path)[0])), before);
}

TEST(DatabaseFile, DamagedBeforeTheOpenIsKeptAsideAndReplaced) {
    test::startPlatformServices();
    const QString path = pathOf("notes.db");
    writeManyNotes(path);
    damageMiddle(path);
    const QByteArray damaged = test::readFile(path);
    heard().clear();

    const auto database = manager().GetDatabase("1001", "notes.db");
    ASSERT_TRUE(database);
    EXPECT_FALSE(database->isDamaged());
    EXPECT_FALSE(database->ExecQuery("SELECT * FROM notes")) << "the fresh file has no tables yet";
    ASSERT_EQ(keptBeside(path).size(), 1);
    const QString keptAs = QFileInfo(path).dir().filePath(keptBeside(path)[0]);
    EXPECT_EQ(test::readFile(keptAs), damaged);
    ASSERT_EQ(heard().size(), 1);
    EXPECT_EQ(heard()[0].kind, StorageNotice::Damaged);
    EXPECT_EQ(heard()[0].keptAs, keptAs.toStdString());
    EXPECT_TRUE(manager().takeReplaced("1001", "notes.db"));
    EXPECT_FALSE(manager().takeReplaced("1001", "notes.db"));
    EXPECT_TRUE(test::logText().contains("quick check")) << test::logText().toStdString();
}

TEST(DatabaseFile, DamageFoundByAStatementEndsTheFilesUse) {
    test::startPlatformServices();
    const QString path = pathOf("notes.db");
    writeManyNotes(path);
    const auto database = manager().GetDatabase("1001", "notes.db");
    ASSERT_TRUE(database);
    // So that the pages are read from the disk again.
    database->Exec("PRAGMA cache_size=4");
    damageMiddle(path);
    const auto rows = database->ExecQuery("SELECT text FROM notes");
    while (rows->next()) {
    }
    EXPECT_TRUE(rows->failed());
    EXPECT_TRUE(database->isDamaged());
    EXPECT_TRUE(keptBeside(path).isEmpty()) << "a cursor still reads it";
    rows->Close();

    const auto fresh = manager().GetDatabase("1001", "notes.db");
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, database);
    EXPECT_EQ(keptBeside(path).size(), 1);
    EXPECT_EQ(database->ExecUpdate("DELETE FROM notes").code, -1);
    EXPECT_TRUE(fresh->Exec("CREATE TABLE notes(id)").succeeded());
}

TEST(DatabaseFile, IsNotCreatedWithoutTheSalt) {
    test::patchAppFile({{"db-salt", ""}});
    test::startPlatformServices();
    EXPECT_FALSE(manager().GetDatabase("1001", "notes.db"));
    EXPECT_FALSE(QFile::exists(pathOf("notes.db")));
    EXPECT_TRUE(test::logText().contains("db-salt"));
}
