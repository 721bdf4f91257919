// The local search engine's three index files, which a crash, a full disk or another program may have damaged: they
// are checked, searched, and added to, as the engine does at start, on a search and in a build.
// Input: the identity file, the suffix trie and the word trie as parts (see splitParts), then a byte of options and
// a keyword, which is also the text that is added.

#include "tests/fuzz/fuzz.h"

#include "store/searchengine/entry.h"

#include <QFile>
#include <QTemporaryDir>

using KVNSearchEngine::Entry;

namespace {

constexpr char kKey[] = "index/";
constexpr const char* kFiles[] = {"index/_node.obs", "index/_tree.obs", "index/_result.obs"};
constexpr int64_t kAddedId = 7;
constexpr int kAdd = 1;
constexpr int kLoadNodes = 2;
constexpr int kSave = 4;

const QString& root() {
    static const QTemporaryDir folder;
    static const QString path = [] {
        fuzz::require(folder.isValid() && QDir(folder.path()).mkpath("index"), "a scratch folder");
        return folder.path() + '/';
    }();
    return path;
}

void writeFiles(const std::vector<std::string_view>& contents) {
    for (size_t index = 0; index < std::size(kFiles); ++index) {
        QFile file(root() + kFiles[index]);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                          file.write(contents[index].data(), static_cast<qint64>(contents[index].size())) ==
                              static_cast<qint64>(contents[index].size()),
                      "the index files can be written");
    }
}

int64_t filesSize() {
    int64_t size = 0;
    for (const char* name : kFiles)
        size += QFileInfo(root() + name).size();
    return size;
}

/// Every search ends, however the links in the files loop.
void search(std::string_view keyword) {
    Entry entry;
    if (!entry.initForSearch(root(), kKey))
        return;
    KVNSearchEngine::Context context = entry.search(keyword);
    // Each result costs at least one record read, and each record can be met from every node.
    const int64_t bound = (filesSize() + 1) * (filesSize() + 1);
    int64_t results = 0;
    while (context.isValid() && entry.nextResult(context) != -1)
        fuzz::require(++results <= bound, "a search ends");
}

} // namespace

void fuzz::run(std::string_view input) {
    const std::vector<std::string_view> parts = splitParts(input, std::size(kFiles) + 1);
    writeFiles(parts);
    const std::string_view rest = parts.back();
    const uint8_t options = rest.empty() ? 0 : static_cast<uint8_t>(rest.front());
    const std::string_view keyword = rest.substr(std::min<size_t>(1, rest.size()));

    static_cast<void>(Entry::checkFiles(root(), kKey));
    search(keyword);
    if (!(options & kAdd))
        return;
    {
        Entry entry;
        if (!entry.initForAdd(root(), kKey))
            return;
        if (options & kLoadNodes)
            entry.loadNodes();
        static_cast<void>(entry.addItem(kAddedId, keyword));
        if (options & kSave)
            entry.save();
        else
            entry.publish();
    }
    search(keyword);
}

std::vector<std::string> fuzz::seeds() {
    // Indexes as the engine writes them, from none to a few words that share their letters.
    const std::vector<std::vector<std::string>> builds = {
        {}, {"ab"}, {"张三", "zhangsan"}, {"alpha", "alphabet", "beta", "al"}, {"a", "b", "c", "ab", "ba", "abc"}};
    std::vector<std::string> seeds;
    int64_t id = 100;
    for (const std::vector<std::string>& words : builds) {
        for (const char* name : kFiles)
            QFile::remove(root() + name);
        {
            Entry entry;
            require(entry.initForAdd(root(), kKey), "a fresh index opens");
            for (const std::string& word : words)
                require(entry.addItem(id++, word), "a word is added");
            entry.save();
        }
        std::vector<std::string> parts;
        for (const char* name : kFiles) {
            QFile file(root() + name);
            require(file.open(QIODevice::ReadOnly), "the index files can be read");
            parts.push_back(file.readAll().toStdString());
        }
        for (const std::string keyword : {"a", "al", "张", "zz", ""}) {
            for (const int options : {0, kAdd, kAdd | kSave, kAdd | kLoadNodes | kSave}) {
                std::vector<std::string> input = parts;
                input.push_back(static_cast<char>(options) + keyword);
                seeds.push_back(joinParts(input));
            }
        }
    }
    return seeds;
}
