// A keyword lies inside a word when it begins one of the word's suffixes. The suffix trie gives those suffixes
// (the completions); the trie of reversed words gives, for each, the words that end with it and their identifiers.

#include "store/searchengine/context.h"
#include "store/searchengine/identity.h"
#include "store/searchengine/node_processor.h"
#include "store/searchengine/text_units.h"

#include <utility>

namespace KVNSearchEngine {
namespace {

// A depth-first walk reads a node once on the way down and once on the way up.
constexpr int64_t kReadsPerNode = 2;

} // namespace

bool NodeProcessor::enterChild(Cursor& cursor, char16_t character) {
    const EntryNode parent = cursor.node;
    return findChild(character, parent, cursor.index, cursor.node) && cursor.node.character == character;
}

bool NodeProcessor::walkKeyword(std::string_view keyword, Context& context) {
    context.units.clear();
    Cursor cursor = rootCursor();
    for (size_t position = 0; position < keyword.size();) {
        const char16_t unit = nextFoldedUnit(keyword, position);
        if (charClass(unit) != CharClass::Indexed)
            continue;
        context.units += unit;
        if (!enterChild(cursor, unit))
            return false;
    }
    if (context.units.empty())
        return false;
    context.keywordNode = context.treeCursor = cursor.index;
    context.treeBudget = kReadsPerNode * count_;
    return complete(cursor.node.firstChild, context);
}

/// Extends the completion from this node by first children, to the end of a word.
bool NodeProcessor::complete(int32_t index, Context& context) {
    for (EntryNode node; index >= 0; index = node.firstChild) {
        if (context.treeBudget-- <= 0 || !getNode(index, node))
            return false;
        context.treeCursor = index;
        if (node.isWordEnd())
            break;
        context.units += node.character;
    }
    return true;
}

bool NodeProcessor::nextCompletion(Context& context) {
    EntryNode node;
    for (int32_t index = context.treeCursor; context.isValid() && index != context.keywordNode; index = node.link) {
        if (context.units.empty() || context.treeBudget-- <= 0 || !getNode(index, node))
            break;
        if (node.nextSibling >= 0) {
            if (complete(node.nextSibling, context))
                return true;
            break;
        }
        // This is the parent's unit: the walk starts at an end-of-word node, which added none.
        context.units.pop_back();
    }
    context.units.clear();
    context.keywordNode = -1;
    return false;
}

bool NodeProcessor::locateReversed(Context& context) {
    Cursor cursor = rootCursor();
    for (auto unit = context.units.rbegin(); unit != context.units.rend(); ++unit) {
        if (!enterChild(cursor, *unit))
            return false;
    }
    if (context.units.empty())
        return false;
    context.matchNode = cursor.index;
    context.matchBudget = kReadsPerNode * count_ + identity_->count();
    return descendToWord(cursor.node.firstChild, context);
}

/// Makes the first word at or below this node the current one.
bool NodeProcessor::descendToWord(int32_t index, Context& context) {
    for (EntryNode node; context.matchBudget-- > 0 && getNode(index, node); index = node.firstChild) {
        if (node.isWordEnd()) {
            context.resultCursor = index;
            context.idCursor = node.firstChild;
            return true;
        }
    }
    return false;
}

bool NodeProcessor::nextWord(Context& context) {
    EntryNode node;
    for (int32_t index = context.resultCursor; index != context.matchNode; index = node.link) {
        if (context.matchBudget-- <= 0 || !getNode(index, node))
            return false;
        if (node.nextSibling >= 0)
            return descendToWord(node.nextSibling, context);
    }
    return false;
}

int64_t NodeProcessor::nextId(Context& context) {
    while (context.matchNode >= 0) {
        const int32_t index = std::exchange(context.idCursor, -1);
        if (IdentityRecord record; identity_->getRecord(index, record) && context.matchBudget-- > 0) {
            if (record.next == index)
                return -1;
            context.idCursor = record.next;
            return record.id;
        }
        if (!nextWord(context))
            context.matchNode = -1;
    }
    return -1;
}

} // namespace KVNSearchEngine
