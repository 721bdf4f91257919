#pragma once

#include "store/searchengine/paged_file.h"

#include <optional>
#include <string_view>

namespace KVNSearchEngine {

class Identity;
struct Context;

/// One step of a trie. Children are a list through `nextSibling`, in which an end-of-word node comes last.
struct EntryNode {
    bool isWordEnd() const { return character == 0; }

    char16_t character = 0;
    /// In an end-of-word node of the trie of reversed words: the head of the word's identifier list.
    int32_t firstChild = -1;
    int32_t nextSibling = -1;
    /// The parent.
    int32_t link = -1;
};

/// A trie in a file: a 16-bit magic and a 32-bit count, then 14-byte nodes, all big-endian. Node 0 is the root.
/// An index has two: one of every word's suffixes, and one of the reversed words with their identifiers.
class NodeProcessor {
public:
    /// Only the trie of reversed words needs the identifier file.
    explicit NodeProcessor(Identity* identity = nullptr) : identity_(identity) {}

    /// Opens the file for adding, creating it if need be.
    [[nodiscard]] bool init(const QString& directory, const QString& fileName);
    /// Opens the file for searching.
    [[nodiscard]] bool open(const QString& directory, const QString& fileName);
    [[nodiscard]] static bool checkFile(const QString& directory, const QString& fileName);

    [[nodiscard]] bool getNodeFromFile(int32_t index, EntryNode& node);
    [[nodiscard]] bool getNode(int32_t index, EntryNode& node);
    bool setNode(int32_t index, const EntryNode& node);
    int32_t appendNode(const EntryNode& node);
    /// False without any child. Otherwise gives the child with that character, or else the last child.
    [[nodiscard]] bool findChild(char16_t character, const EntryNode& parent, int32_t& index, EntryNode& node);

    /// Holds every node in memory for a large build; the file stays as it is until writeNodes() or flush().
    void loadNodes();
    void writeNodes();
    void flush();
    /// Makes what was added without loadNodes() visible to searches.
    void publish() { file_.flush(); }
    /// Drops loaded nodes without writing them.
    void close();

    // Adding: trie_insertion.cpp
    bool insertSuffixes(std::string_view text);
    bool insertReversed(int64_t id, std::string_view text);

    // Searching: trie_search.cpp
    [[nodiscard]] bool walkKeyword(std::string_view keyword, Context& context);
    [[nodiscard]] bool nextCompletion(Context& context);
    bool locateReversed(Context& context);
    int64_t nextId(Context& context);

private:
    struct Cursor {
        int32_t index = 0;
        EntryNode node;
    };

    struct LoadedNodes {
        std::vector<EntryNode> nodes;
        /// The root's children by character, 0 for none: there are thousands, too many to scan for every suffix.
        std::vector<int32_t> rootChildren;
    };

    bool readHeader();
    void writeNodeToFile(int32_t index, const EntryNode& node);

    Cursor rootCursor() const { return {0, root_}; }
    bool enterChild(Cursor& cursor, char16_t character);
    bool addChild(Cursor& cursor, char16_t character);
    bool complete(int32_t index, Context& context);
    bool descendToWord(int32_t index, Context& context);
    bool nextWord(Context& context);

    Identity* identity_;
    PagedFile file_;
    int32_t count_ = 1;
    EntryNode root_;
    std::optional<LoadedNodes> loaded_;
};

} // namespace KVNSearchEngine
