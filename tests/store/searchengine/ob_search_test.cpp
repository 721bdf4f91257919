#include "base/files.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "store/searchengine/ob_search.h"
#include "tests/support/app_file.h"
#include "tests/support/test.h"

#include <QDataStream>

#include <future>
#include <random>

using KVNPlatform::OBEntryNode;
using KVNPlatform::OBSearch;
using testing::ElementsAre;

namespace {

constexpr char kKey[] = "1/Users_7/";

class SearchEngine : public testing::Test {
protected:
    SearchEngine() { test::startPlatformServices(); }

    std::vector<int64_t> search(const std::string& keyword) {
        std::vector<int64_t> ids;
        auto context = engine.Search(kKey, keyword);
        for (int64_t id; context.isValid() && (id = OBSearch::NextResult(context)) >= 0;)
            ids.push_back(id);
        return ids;
    }

    static QString path(const char* file) { return toQString(UserPathHelper::instance()->searchIndexDir(kKey) + file); }

    OBSearch& engine = *OBSearch::GetInstance();
};

QByteArray nodeFile(std::initializer_list<std::array<qint32, 4>> nodes) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint16(257) << qint32(nodes.size());
    for (const auto& [unit, first, next, link] : nodes)
        out << quint16(unit) << first << next << link;
    return bytes;
}

} // namespace

TEST_F(SearchEngine, WritesTheFixedLayout) {
    engine.AsyncAddEntry(kKey, 7, "ab");
    engine.AsyncAddEntry(kKey, 9, "b");
    EXPECT_THAT(search("b"), ElementsAre(7, 9));
    EXPECT_THAT(search("A"), ElementsAre(7));
    EXPECT_FALSE(engine.Search(kKey, "ba").isValid());

    EXPECT_EQ(
        test::readFile(path("_tree.obs")),
        nodeFile({{0, 1, -1, -1}, {'a', 2, 4, 0}, {'b', 3, -1, 1}, {0, -1, -1, 2}, {'b', 5, -1, 0}, {0, -1, -1, 4}}));
    EXPECT_EQ(test::readFile(path("_result.obs")),
              nodeFile({{0, 1, -1, -1}, {'b', 2, -1, 0}, {'a', 3, 4, 1}, {0, 0, -1, 2}, {0, 1, -1, 1}}));
    EXPECT_EQ(test::readFile(path("_node.obs")).toHex(), "00000002"
                                                         "0000000000000007ffffffff"
                                                         "0000000000000009ffffffff");
}

TEST_F(SearchEngine, AgreesWithBruteForce) {
    std::mt19937 random(5);
    const auto randomWord = [&](unsigned maxLength) {
        std::string word;
        for (unsigned left = 1 + random() % maxLength; left > 0; --left)
            word += std::array{"a", "b", "c", "1", "张", "三"}[random() % 6];
        return word;
    };
    std::vector<OBEntryNode> items;
    for (int id = 0; id < 600; ++id)
        items.push_back({id, randomWord(7) + '|' + randomWord(4)});
    std::ranges::shuffle(items, random);
    engine.AsyncBatchAddEntrys(kKey, {items.begin(), items.begin() + 200}, false, false);
    engine.AsyncBatchAddEntrys(kKey, {items.begin() + 200, items.end()}, true, true);

    for (int query = 0; query < 300; ++query) {
        const std::string keyword = randomWord(5);
        std::set<int64_t> expected;
        for (const OBEntryNode& item : items) {
            if (item.text.find(keyword) != std::string::npos)
                expected.insert(item.id);
        }
        const std::vector<int64_t> found = search(keyword);
        ASSERT_EQ(std::set(found.begin(), found.end()), expected) << keyword;
    }
}

TEST_F(SearchEngine, ALargeBuildWritesWhatSingleAddsWriteAndFindsEveryWord) {
    // Long child lists under the root and under "x", which also ends a word, so that its end node keeps moving to
    // the end of the list. Characters of every width, a four-byte one among them.
    std::vector<std::string> characters{"é", "ß", "😀", "𠀀", "\u3400", "\u9fa5"};
    for (char digit = '0'; digit <= '9'; ++digit)
        characters.emplace_back(1, digit);
    for (char letter = 'a'; letter <= 'w'; ++letter)
        characters.emplace_back(1, letter);
    for (char16_t cjk = 0x4E00; cjk < 0x9FA5; cjk += 331)
        characters.push_back(QString(QChar(cjk)).toStdString());
    std::vector<OBEntryNode> items{{0, "x"}};
    for (const std::string& character : characters)
        items.push_back({std::ssize(items), "x" + character + "|" + character + "x"});
    // Long words of their own: thousands of nodes, more than are written back at once, with a partial batch last.
    for (int number = 0; number < 200; ++number) {
        std::string word = "xz";
        for (int rest = number * 7919 + 104729, letter = 0; letter < 8; ++letter, rest /= 23)
            word += static_cast<char>('a' + rest % 23);
        items.push_back({std::ssize(items), word});
    }

    const auto indexFiles = [&] {
        search("x");
        QByteArray files;
        for (const char* file : {"_tree.obs", "_result.obs", "_node.obs"})
            files += test::readFile(path(file));
        return files;
    };
    engine.RemoveEntry(kKey);
    for (const OBEntryNode& item : items)
        engine.AsyncAddEntry(kKey, item.id, item.text);
    const QByteArray addedOneByOne = indexFiles();
    engine.RemoveEntry(kKey);
    const auto third = std::ssize(items) / 3;
    engine.AsyncBatchAddEntrys(kKey, {items.begin(), items.begin() + third}, true, false);
    engine.AsyncBatchAddEntrys(kKey, {items.begin() + third, items.begin() + 2 * third}, true, true);
    engine.AsyncBatchAddEntrys(kKey, {items.begin() + 2 * third, items.end()}, true, true);
    EXPECT_EQ(indexFiles(), addedOneByOne);

    for (size_t index = 0; index < characters.size(); ++index) {
        // The index keeps only the first three bytes of a four-byte character.
        if (const std::string& character = characters[index]; character.size() < 4) {
            EXPECT_THAT(search("x" + character), ElementsAre(static_cast<int64_t>(index + 1))) << character;
            EXPECT_THAT(search(character + "x"), ElementsAre(static_cast<int64_t>(index + 1))) << character;
        }
    }
    const std::vector<int64_t> found = search("x");
    EXPECT_EQ(std::set(found.begin(), found.end()).size(), items.size());
    EXPECT_FALSE(engine.Search(kKey, "xx").isValid());
    EXPECT_FALSE(engine.Search(kKey, "xy").isValid());
}

TEST_F(SearchEngine, DamagedFilesFailTheCheckOrAtLeastEndTheSearch) {
    engine.AsyncBatchAddEntrys(kKey, {{1, "abab|ba"}, {2, "Ab a"}, {3, "b"}}, true, true);
    EXPECT_THAT(search("aba"), testing::UnorderedElementsAre(1, 2));
    EXPECT_TRUE(OBSearch::checkEntry(kKey));

    std::mt19937 random(9);
    for (const char* file : {"_tree.obs", "_result.obs", "_node.obs"}) {
        const QByteArray sound = test::readFile(path(file));
        for (int round = 0; round < 300; ++round) {
            // Small numbers in the links, so that they point at real nodes and form loops.
            const QByteArray link = QByteArray(3, 0) + static_cast<char>(random() % 10);
            test::writeFile(path(file), QByteArray(sound).replace(random() % (sound.size() / 2 - 1) * 2, 4, link));
            EXPECT_LT(search("a").size(), 10'000u);
        }
        test::writeFile(path(file), sound.chopped(1));
        EXPECT_FALSE(OBSearch::checkEntry(kKey)) << file;
        test::writeFile(path(file), sound);
    }
    test::writeFile(path("_tree.obs"), test::readFile(path("_tree.obs")).replace(0, 1, "x"));
    EXPECT_FALSE(OBSearch::checkEntry(kKey));

    engine.RemoveEntry("../");
    EXPECT_TRUE(fileExists(path("_tree.obs")));
    engine.RemoveEntry(kKey);
    EXPECT_FALSE(dirExists(path("")));
}

TEST(FilterKeyword, KeepsWhatIsIndexedAndWholeEmoji) {
    EXPECT_EQ(OBSearch::FilterKeyword("Zhang San-(1)，李%😀\xf0\x9f"), "zhangsan1李😀");
}

TEST_F(SearchEngine, AQueuedRemovalWaitsForNoEarlierWorkAndComesBeforeTheNextBuild) {
    engine.AsyncBatchAddEntrys(kKey, {{1, "old"}, {2, "older"}}, false, true);
    // The engine's queue stays held until the removal and the new build have been handed over.
    std::promise<void> holding;
    std::promise<void> release;
    engine.AsyncSaveEntryWithCallback(kKey, [&] {
        holding.set_value();
        release.get_future().wait();
    });
    holding.get_future().wait();
    engine.AsyncRemoveEntry(kKey);
    engine.AsyncBatchAddEntrys(kKey, {{3, "new"}}, false, true);
    EXPECT_TRUE(dirExists(path("")));
    release.set_value();

    EXPECT_THAT(search("old"), testing::IsEmpty());
    EXPECT_THAT(search("new"), ElementsAre(3));
}
