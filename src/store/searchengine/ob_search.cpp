#include "store/searchengine/ob_search.h"

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "store/searchengine/entry.h"
#include "store/searchengine/text_units.h"

using namespace KVNSearchEngine;

namespace KVNPlatform {
namespace {

constexpr size_t kLongSequence = 4;

QString indexRoot() {
    return toQString(UserPathHelper::instance()->searchIndexRoot());
}

/// Empty for a key that would lead out of the root.
std::string indexFolder(const std::string& key) {
    return UserPathHelper::instance()->searchIndexDir(key);
}

/// The character beyond the basic plane that stands at this position, if one does.
QString supplementaryAt(std::string_view text, size_t position) {
    if (static_cast<unsigned char>(text[position]) < 0xF0)
        return {};
    const QString decoded = toQString(text.substr(position, kLongSequence));
    return decoded.size() == 2 && decoded.front().isHighSurrogate() ? decoded : QString();
}

} // namespace

void OBSearch::AsyncBatchAddEntrys(const std::string& key, std::vector<OBEntryNode> items, bool loadNodes, bool save) {
    if (key.empty() || items.empty())
        return;
    LOG_DEBUG("AsyncBatchAddEntrys -- build {}, count = {}", key, items.size());
    queue_.post([=, this, items = std::move(items)] { build(key, items, loadNodes, save); });
}

void OBSearch::AsyncAddEntry(const std::string& key, int64_t id, const std::string& text) {
    if (id >= 0)
        AsyncBatchAddEntrys(key, {{id, text}}, false, false);
}

void OBSearch::AsyncSaveEntryWithCallback(const std::string& key, std::function<void()> completion) {
    if (key.empty())
        return;
    queue_.post([this, key, completion = std::move(completion)] {
        if (const auto entry = GetEntry(key, false))
            entry->save();
        completion();
    });
}

void OBSearch::RemoveEntry(const std::string& key) {
    if (!key.empty())
        queue_.postAndWait([&] { remove(key); });
}

void OBSearch::AsyncRemoveEntry(const std::string& key) {
    if (!key.empty())
        queue_.post([this, key] { remove(key); });
}

bool OBSearch::checkEntry(const std::string& key) {
    if (!dirExistsStd(indexFolder(key)) || Entry::checkFiles(indexRoot(), key))
        return true;
    LOG_DEBUG("{} {}", indexRoot(), key);
    return false;
}

Context OBSearch::Search(const std::string& key, const std::string& keyword) {
    LOG_DEBUG("key {}", key);
    Context context;
    if (key.empty() || keyword.empty())
        return context;
    queue_.postAndWait([&] {
        if (const auto entry = InitWithKeyForSearch(key)) {
            context = entry->search(keyword);
            context.entry = entry;
        }
    });
    return context;
}

int64_t OBSearch::NextResult(Context& context) {
    return context.entry ? context.entry->nextResult(context) : -1;
}

std::string OBSearch::FilterKeyword(const std::string& text) {
    QString kept;
    for (size_t position = 0; position < text.size();) {
        // The index cannot hold these, but the keyword also goes to the server and to SQL searches.
        if (const QString pair = supplementaryAt(text, position); !pair.isEmpty()) {
            kept += pair;
            position += kLongSequence;
        } else if (const char16_t unit = nextFoldedUnit(text, position); charClass(unit) == CharClass::Indexed) {
            kept += QChar(unit);
        }
    }
    return kept.toStdString();
}

void OBSearch::build(const std::string& key, const std::vector<OBEntryNode>& items, bool loadNodes, bool save) {
    const auto entry = GetEntry(key, true);
    if (!entry)
        return;
    if (items.size() > 1)
        LOG_DEBUG("build {}, count = {}", key, items.size());
    if (loadNodes)
        entry->loadNodes();
    for (const OBEntryNode& item : items)
        entry->addItem(item.id, item.text);
    if (items.size() > 1)
        LOG_DEBUG("end build {}, count = {}", key, items.size());
    if (save)
        entry->save();
    else
        entry->publish();
}

void OBSearch::remove(const std::string& key) {
    entries_.erase(key);
    removePathStd(indexFolder(key));
}

std::shared_ptr<Entry> OBSearch::GetEntry(const std::string& key, bool create) {
    if (const auto found = entries_.find(key); found != entries_.end())
        return found->second;
    auto entry = create ? InitWithKey(key) : nullptr;
    if (entry)
        entries_[key] = entry;
    return entry;
}

std::shared_ptr<Entry> OBSearch::InitWithKey(const std::string& key) {
    auto entry = std::make_shared<Entry>();
    if (makePathStd(indexFolder(key)) && entry->initForAdd(indexRoot(), key))
        return entry;
    LOG_ERROR("InitWithKey error on Entry init.  key = {}", key);
    return nullptr;
}

std::shared_ptr<Entry> OBSearch::InitWithKeyForSearch(const std::string& key) {
    auto entry = std::make_shared<Entry>();
    if (makePathStd(indexFolder(key)) && entry->initForSearch(indexRoot(), key))
        return entry;
    LOG_ERROR("InitWithKeyForSearch error on Entry init.  key = {}, error path {}", key, indexRoot());
    return nullptr;
}

} // namespace KVNPlatform
