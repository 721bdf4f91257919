#pragma once

#include "store/searchengine/context.h"
#include "store/searchengine/identity.h"
#include "store/searchengine/node_processor.h"

#include <string>

namespace KVNSearchEngine {

/// One index: the three files whose names begin with its key, opened either for adding or for one search.
class Entry {
public:
    Entry() = default;
    ~Entry() { close(); }

    [[nodiscard]] bool initForAdd(const QString& root, const std::string& key);
    [[nodiscard]] bool initForSearch(const QString& root, const std::string& key);
    [[nodiscard]] static bool checkFiles(const QString& root, const std::string& key);

    bool addItem(int64_t id, std::string_view text);
    /// Keeps both tries in memory until save().
    void loadNodes();
    /// Writes what was added, except for tries that are loaded.
    void publish();
    void save();
    void close();

    Context search(std::string_view keyword);
    /// -1 when there are no more.
    int64_t nextResult(Context& context);

private:
    Identity identity_;
    NodeProcessor suffixes_;
    NodeProcessor words_{&identity_};
    std::string key_;
    bool opened_ = false;
};

} // namespace KVNSearchEngine
