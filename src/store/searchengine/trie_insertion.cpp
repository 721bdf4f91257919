#include "store/searchengine/identity.h"
#include "store/searchengine/node_processor.h"
#include "store/searchengine/text_units.h"

#include <algorithm>
#include <string>

namespace KVNSearchEngine {
namespace {

/// The text's lower-cased words, without the ignored characters.
std::vector<std::u16string> wordsOf(std::string_view text) {
    std::vector<std::u16string> words(1);
    for (size_t position = 0; position < text.size();) {
        const char16_t unit = nextFoldedUnit(text, position);
        const CharClass kind = charClass(unit);
        if (kind == CharClass::Indexed)
            words.back() += unit;
        else if (kind == CharClass::WordBreak && !words.back().empty())
            words.emplace_back();
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

} // namespace

/// Moves the cursor to its child with that character. True when the child had to be created.
bool NodeProcessor::addChild(Cursor& cursor, char16_t character) {
    Cursor child{-1, {.character = character, .link = cursor.index}};
    Cursor last;
    if (!findChild(character, cursor.node, last.index, last.node)) {
        cursor.node.firstChild = child.index = appendNode(child.node);
        setNode(cursor.index, cursor.node);
    } else if (last.node.character == character) {
        cursor = last;
        return false;
    } else if (last.node.isWordEnd()) {
        // The end-of-word node must stay last, so it moves to the end of the file and the child takes its place.
        child.node.nextSibling = appendNode(last.node);
        child.index = last.index;
        setNode(child.index, child.node);
    } else {
        last.node.nextSibling = child.index = appendNode(child.node);
        setNode(last.index, last.node);
    }
    cursor = child;
    return true;
}

bool NodeProcessor::insertSuffixes(std::string_view text) {
    for (const std::u16string& word : wordsOf(text)) {
        for (std::u16string_view suffix = word; !suffix.empty(); suffix.remove_prefix(1)) {
            Cursor cursor = rootCursor();
            for (const char16_t unit : suffix)
                addChild(cursor, unit);
            // When a suffix was there already, so are all the shorter ones.
            if (!addChild(cursor, 0))
                break;
        }
    }
    return true;
}

bool NodeProcessor::insertReversed(int64_t id, std::string_view text) {
    std::vector<std::u16string> words = wordsOf(text);
    std::ranges::reverse(words);
    for (std::u16string& word : words) {
        std::ranges::reverse(word);
        Cursor cursor = rootCursor();
        for (const char16_t unit : word)
            addChild(cursor, unit);
        addChild(cursor, 0);
        cursor.node.firstChild = identity_->add(id, cursor.node.firstChild);
        setNode(cursor.index, cursor.node);
    }
    return !text.empty();
}

} // namespace KVNSearchEngine
