#pragma once

#include "base/serial_queue.h"
#include "base/singleton.h"
#include "store/searchengine/context.h"

#include <map>
#include <vector>

namespace KVNPlatform {

struct OBEntryNode {
    int64_t id = -1;
    std::string text;
};

/// The local full-text search. Each index has a key, a relative folder such as "1001/Users_7/", and finds the ids of
/// the items with a word that contains the keyword. All work runs on one queue, so a search sees every earlier build.
class OBSearch : public KVNS::Singleton<OBSearch> {
public:
    static OBSearch* GetInstance() { return instance(); }

    /// A large build should load the nodes; searches then see its items only once it is saved.
    void AsyncBatchAddEntrys(const std::string& key, std::vector<OBEntryNode> items, bool loadNodes, bool save);
    void AsyncAddEntry(const std::string& key, int64_t id, const std::string& text);
    void AsyncSaveEntry(const std::string& key) {
        AsyncSaveEntryWithCallback(key, [] {});
    }
    /// The completion runs on the engine's queue, where it must not call RemoveEntry or Search.
    void AsyncSaveEntryWithCallback(const std::string& key, std::function<void()> completion);

    /// Deletes the index, and waits until it is gone.
    void RemoveEntry(const std::string& key);
    /// Deletes the index after the work posted before, without waiting for that: what is posted next, a new build
    /// included, still finds it gone.
    void AsyncRemoveEntry(const std::string& key);
    /// False when the index is damaged and has to be built again.
    [[nodiscard]] static bool checkEntry(const std::string& key);

    /// Waits behind the queued builds. The context is not valid when nothing matches.
    KVNSearchEngine::Context Search(const std::string& key, const std::string& keyword);
    /// -1 at the end. An id comes once for each place where it matches.
    static int64_t NextResult(KVNSearchEngine::Context& context);

    /// The keyword as the index sees it: lower-cased, without blanks and punctuation.
    static std::string FilterKeyword(const std::string& text);

private:
    std::shared_ptr<KVNSearchEngine::Entry> GetEntry(const std::string& key, bool create);
    static std::shared_ptr<KVNSearchEngine::Entry> InitWithKey(const std::string& key);
    static std::shared_ptr<KVNSearchEngine::Entry> InitWithKeyForSearch(const std::string& key);
    void build(const std::string& key, const std::vector<OBEntryNode>& items, bool loadNodes, bool save);
    void remove(const std::string& key);

    ZRPlatform::ZRSerialQueue queue_{"obsearch_add"};
    /// The indexes that are open for adding; only tasks of the queue touch it.
    std::map<std::string, std::shared_ptr<KVNSearchEngine::Entry>> entries_;
};

} // namespace KVNPlatform
