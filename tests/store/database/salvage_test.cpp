// A damaged file's rows read back into the fresh file that replaces it: real files, damaged page by page.

#include "base/user_paths.h"
#include "store/database/database_manager.h"
#include "store/database/transaction.h"
#include "tests/support/earlier_run.h"
#include "tests/support/test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <set>

using namespace KVNPlatform;

namespace {

constexpr char kUserKey[] = "1001";
constexpr char kFileName[] = "messages.db";
/// The passphrase that the manager derives for the user key 1001.
constexpr char kKeyOf1001[] = "EBE9719A1F64951C8956F9C20137D7BA";
constexpr int kPageSize = 4096;
constexpr int kRows = 3000;
/// With their other columns, some six rows fill a page.
constexpr int kTextSize = 600;
constexpr int kMostRowsOnAPage = kPageSize / kTextSize + 1;

KVNDatabaseManager& manager() {
    return KVNDatabaseManager::GetInstance();
}

QString path() {
    return QString::fromStdString(KVNDatabaseManager::DatabasePath(kUserKey, kFileName));
}

std::string textOf(int64_t row) {
    std::string text(kTextSize, 'a' + static_cast<char>(row % 26));
    return text.replace(0, std::to_string(row).size(), std::to_string(row));
}

/// Where the pages of the rows end and those of the index, made afterwards, begin and end.
struct Layout {
    int firstIndexPage = 0;
    int pages = 0;
};

int middle(const Layout& file) {
    return file.firstIndexPage / 2;
}

int ofTheIndex(const Layout& file) {
    return (file.firstIndexPage + file.pages) / 2;
}

int pagesOf(KVNDatabase& database) {
    EXPECT_TRUE(database.Checkpoint());
    return static_cast<int>(QFileInfo(path()).size() / kPageSize);
}

/// A file shaped like the message file: an increasing key, a unique pair of columns, values of every kind, a table
/// with a text key, and an index over the texts, made once the rows are in, so that its pages lie after theirs.
Layout writeRows(int64_t idStep) {
    KVNDatabase database;
    EXPECT_TRUE(database.Open(path().toStdString(), kKeyOf1001));
    EXPECT_TRUE(database
                    .Exec("CREATE TABLE rows(id INTEGER PRIMARY KEY AUTOINCREMENT, sender TEXT, sequence INTEGER, "
                          "text TEXT, score REAL, nothing TEXT, UNIQUE(sender, sequence))")
                    .succeeded());
    EXPECT_TRUE(database.Exec("CREATE TABLE versions(name TEXT PRIMARY KEY, version INTEGER)").succeeded());
    {
        Transaction transaction(std::shared_ptr<KVNDatabase>(&database, [](KVNDatabase*) {}));
        for (int64_t row = 1; row <= kRows; ++row)
            transaction.run("INSERT INTO rows VALUES (?, ?, ?, ?, ?, NULL)", row * idStep, "sender", row, textOf(row),
                            row / 4.0);
        for (const char* name : {"chats", "groups"})
            transaction.run("INSERT INTO versions VALUES (?, 42)", name);
        EXPECT_TRUE(transaction.commit());
    }
    Layout layout{pagesOf(database)};
    EXPECT_TRUE(database.Exec("CREATE INDEX RowsByText ON rows(text)").succeeded());
    layout.pages = pagesOf(database);
    return layout;
}

/// Overwrites whole pages, as a failing disk would.
void damage(const std::vector<int>& pages) {
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    for (const int page : pages) {
        file.seek(static_cast<qint64>(page) * kPageSize);
        file.write(test::randomBytes(kPageSize, page));
    }
}

QStringList keptBeside() {
    const QFileInfo file(path());
    return file.dir().entryList({file.fileName() + ".damaged-*"}, QDir::Files, QDir::Name);
}

/// The rows that were lost, and in how many runs of neighbouring rows; fails for any row read back otherwise than it
/// was written.
struct Lost {
    std::set<int64_t> rows;
    int runs = 0;
};

Lost lostRows(KVNDatabase& fresh, int64_t idStep) {
    Lost lost;
    for (int64_t row = 1; row <= kRows; ++row)
        lost.rows.insert(row);
    const auto rows = fresh.ExecQuery("SELECT id, sender, sequence, text, typeof(score)='real' AND score=sequence/4.0, "
                                      "typeof(nothing) FROM rows");
    while (rows && rows->next()) {
        const int64_t row = rows->GetInt64(2);
        EXPECT_EQ(rows->GetInt64(0), row * idStep);
        EXPECT_EQ(rows->GetString(1), "sender");
        EXPECT_EQ(rows->GetString(3), textOf(row)) << row;
        EXPECT_TRUE(rows->GetBool(4)) << row;
        EXPECT_EQ(rows->GetString(5), "null");
        EXPECT_EQ(lost.rows.erase(row), 1) << row;
    }
    EXPECT_TRUE(rows && !rows->failed());
    for (auto row = lost.rows.begin(); row != lost.rows.end(); ++row)
        lost.runs += row == lost.rows.begin() || *std::prev(row) != *row - 1 ? 1 : 0;
    return lost;
}

int64_t scalar(KVNDatabase& database, const std::string& sql) {
    const auto rows = database.ExecQuery(sql, {});
    return rows && rows->next() ? rows->GetInt64(0) : -1;
}

class Salvage : public testing::Test {
protected:
    Salvage() {
        test::startPlatformServices();
        manager().readBackWhenReplaced(kFileName);
    }

    /// Checks what any read-back keeps: the other table whole, the counter of the key, the damaged file as it was,
    /// with nothing beside it, and a fresh file that takes writes.
    void expectTheRestKept(KVNDatabase& fresh, int64_t idStep, const QByteArray& damaged) {
        EXPECT_FALSE(fresh.isDamaged());
        EXPECT_EQ(scalar(fresh, "SELECT COUNT(*) FROM versions WHERE version=42"), 2);
        EXPECT_EQ(scalar(fresh, "SELECT seq FROM sqlite_sequence WHERE name='rows'"), kRows * idStep);
        ASSERT_EQ(keptBeside().size(), 1) << keptBeside().join(' ').toStdString();
        EXPECT_EQ(test::readFile(QFileInfo(path()).dir().filePath(keptBeside()[0])), damaged);
        EXPECT_TRUE(fresh.ExecUpdate("INSERT INTO rows(sender, sequence) VALUES ('sender', 0)").succeeded());
        EXPECT_GT(scalar(fresh, "SELECT MAX(id) FROM rows"), kRows * idStep);
    }
};

} // namespace

TEST_F(Salvage, ADamagedPageCostsOnlyTheRowsOnIt) {
    using Pages = std::vector<int> (*)(const Layout&);
    struct Case {
        const char* what;
        int64_t idStep;
        Pages pages;
        /// How many of them hold rows, and in how many runs.
        size_t rowPages;
        int runs;
    };
    const Case cases[] = {
        {"a page of rows", 1, [](const Layout& file) { return std::vector{middle(file)}; }, 1, 1},
        {"two pages of rows with a sound one between", 1,
         [](const Layout& file) {
             return std::vector{middle(file), middle(file) + 2};
         },
         2, 2},
        // The first readable id that the search finds lies beyond the sound page.
        {"a sound page of rows that the search steps over", 1,
         [](const Layout& file) {
             const int first = middle(file);
             return std::vector{first, first + 1, first + 2, first + 4, first + 5};
         },
         5, 2},
        {"a page of rows whose ids lie far apart", 1'000'000'007,
         [](const Layout& file) { return std::vector{middle(file)}; }, 1, 1},
        {"the page of the last rows", 1, [](const Layout& file) { return std::vector{file.firstIndexPage - 1}; }, 1, 1},
        {"a page of the index", 1, [](const Layout& file) { return std::vector{ofTheIndex(file)}; }, 0, 0},
        {"a page of each", 1,
         [](const Layout& file) {
             return std::vector{middle(file) + 5, ofTheIndex(file) + 5};
         },
         1, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        QDir(QFileInfo(path()).path()).removeRecursively();
        damage(test.pages(writeRows(test.idStep)));
        const QByteArray damaged = test::readFile(path());

        const auto fresh = manager().GetDatabase(kUserKey, kFileName);
        ASSERT_TRUE(fresh);
        const Lost lost = lostRows(*fresh, test.idStep);
        EXPECT_LE(lost.rows.size(), test.rowPages * kMostRowsOnAPage);
        EXPECT_EQ(lost.runs, test.runs);
        expectTheRestKept(*fresh, test.idStep, damaged);
        manager().DeleteDatabase(kUserKey, kFileName);
    }
}

TEST_F(Salvage, AFileFoundDamagedInUseIsReadBackBeforeItsSuccessorIsHandedOut) {
    const Layout layout = writeRows(1);
    const auto damaged = manager().GetDatabase(kUserKey, kFileName);
    ASSERT_TRUE(damaged);
    // So that the pages are read from the disk again.
    damaged->Exec("PRAGMA cache_size=4");
    damage({layout.firstIndexPage / 4});
    EXPECT_EQ(scalar(*damaged, "SELECT COUNT(text) FROM rows NOT INDEXED"), -1);
    ASSERT_TRUE(damaged->isDamaged());
    const QByteArray kept = test::readFile(path());

    const auto fresh = manager().GetDatabase(kUserKey, kFileName);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh, damaged);
    const Lost lost = lostRows(*fresh, 1);
    EXPECT_LE(lost.rows.size(), kMostRowsOnAPage);
    EXPECT_EQ(lost.runs, 1);
    expectTheRestKept(*fresh, 1, kept);
}

TEST_F(Salvage, ATableIsMadeAgainOnlyFromAPlainDeclarationOfItsOwn) {
    const Layout layout = writeRows(1);
    {
        KVNDatabase database;
        ASSERT_TRUE(database.Open(path().toStdString(), kKeyOf1001));
        for (const char* sql :
             {"CREATE TABLE kept(id INTEGER PRIMARY KEY, note TEXT DEFAULT 'it''s (kept)', n DEFAULT -1)",
              "CREATE TABLE checked(x CHECK (length(hex(x))))", "CREATE TABLE defaulted(x DEFAULT (randomblob(8)))",
              "CREATE TABLE \"odd name\"(x)"}) {
            ASSERT_TRUE(database.Exec(sql).succeeded()) << sql;
        }
        ASSERT_TRUE(database.ExecUpdate("INSERT INTO kept(id) VALUES (7)").succeeded());
    }
    damage({middle(layout)});

    const auto fresh = manager().GetDatabase(kUserKey, kFileName);
    ASSERT_TRUE(fresh);
    const auto tables = fresh->ExecQuery("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name");
    QStringList names;
    while (tables && tables->next())
        names << QString::fromStdString(tables->GetString(0));
    EXPECT_EQ(names.join(' '), "kept rows sqlite_sequence versions");
    EXPECT_EQ(scalar(*fresh, "SELECT COUNT(*) FROM kept WHERE id=7 AND note='it''s (kept)' AND n=-1"), 1);
    manager().DeleteDatabase(kUserKey, kFileName);
}

TEST_F(Salvage, NothingIsReadBackFromAFileThatCannotBeRead) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"under another key",
         [] {
             KVNDatabase foreign;
             ASSERT_TRUE(foreign.Open(path().toStdString(), "another key"));
             foreign.Exec("CREATE TABLE theirs(id)");
         }},
        {"without its first page, which holds the schema",
         [] {
             writeRows(1);
             damage({0});
         }},
        {"that is no database at all", [] { test::writeFile(path(), test::randomBytes(10 * kPageSize, 1)); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        QDir(QFileInfo(path()).path()).removeRecursively();
        QDir().mkpath(QFileInfo(path()).path());
        make();
        const auto database = manager().GetDatabase(kUserKey, kFileName);
        ASSERT_TRUE(database);
        EXPECT_EQ(scalar(*database, "SELECT COUNT(*) FROM sqlite_master"), 0);
        EXPECT_TRUE(database->Exec("CREATE TABLE mine(id)").succeeded());
        EXPECT_EQ(keptBeside().size(), 1);
        manager().DeleteDatabase(kUserKey, kFileName);
    }
}
