#include "store/searchengine/entry.h"

#include "base/log.h"

namespace KVNSearchEngine {
namespace {

struct FileNames {
    explicit FileNames(const std::string& key)
        : identity(QString::fromStdString(key + "_node.obs")), suffixes(QString::fromStdString(key + "_tree.obs")),
          words(QString::fromStdString(key + "_result.obs")) {}

    QString identity;
    QString suffixes;
    QString words;
};

} // namespace

bool Entry::initForAdd(const QString& root, const std::string& key) {
    key_ = key;
    const FileNames names(key);
    opened_ = opened_ || (identity_.init(root, names.identity, false) && suffixes_.init(root, names.suffixes) &&
                          words_.init(root, names.words));
    return opened_;
}

bool Entry::initForSearch(const QString& root, const std::string& key) {
    key_ = key + "-s";
    const FileNames names(key);
    opened_ = opened_ || (identity_.init(root, names.identity, true) && suffixes_.open(root, names.suffixes) &&
                          words_.open(root, names.words));
    return opened_;
}

bool Entry::checkFiles(const QString& root, const std::string& key) {
    const FileNames names(key);
    return NodeProcessor::checkFile(root, names.suffixes) && Identity::checkFile(root, names.identity) &&
           NodeProcessor::checkFile(root, names.words);
}

bool Entry::addItem(int64_t id, std::string_view text) {
    return !text.empty() && suffixes_.insertSuffixes(text) && words_.insertReversed(id, text);
}

void Entry::loadNodes() {
    suffixes_.loadNodes();
    words_.loadNodes();
}

void Entry::publish() {
    identity_.saveHeader();
    suffixes_.publish();
    words_.publish();
}

void Entry::save() {
    identity_.saveHeader();
    suffixes_.flush();
    words_.flush();
}

void Entry::close() {
    if (opened_)
        LOG_DEBUG("OBSearch close entry key = {}", key_);
    identity_.close();
    suffixes_.close();
    words_.close();
    opened_ = false;
}

Context Entry::search(std::string_view keyword) {
    Context context;
    if (suffixes_.walkKeyword(keyword, context))
        words_.locateReversed(context);
    else
        context.keywordNode = -1;
    return context;
}

int64_t Entry::nextResult(Context& context) {
    int64_t id = words_.nextId(context);
    while (id < 0 && suffixes_.nextCompletion(context)) {
        if (words_.locateReversed(context))
            id = words_.nextId(context);
    }
    return id < 0 ? -1 : id;
}

} // namespace KVNSearchEngine
