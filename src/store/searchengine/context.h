#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace KVNSearchEngine {

class Entry;

/// Where one search stands. It keeps its index open, and belongs to one thread at a time.
struct Context {
    bool isValid() const { return keywordNode >= 0; }

    std::shared_ptr<Entry> entry;
    /// The keyword, completed to the end of a word.
    std::u16string units;

    // In the suffix trie: the keyword's last unit, and the end of the current completion.
    int32_t keywordNode = -1;
    int32_t treeCursor = -1;
    // In the trie of reversed words: where the completion leads, and the current word below that.
    int32_t matchNode = -1;
    int32_t resultCursor = -1;
    // The next identifier of the current word.
    int32_t idCursor = -1;

    // How many more nodes and records the walks may read. Only links that loop, in a damaged file, use these up.
    int64_t treeBudget = 0;
    int64_t matchBudget = 0;
};

} // namespace KVNSearchEngine
