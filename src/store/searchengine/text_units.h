#pragma once

#include <cstdint>
#include <string_view>

namespace KVNSearchEngine {

enum class CharClass { WordBreak = -1, Ignored = 0, Indexed = 1 };

CharClass charClass(char16_t unit);

/// Decodes one UTF-16 unit and advances `position`; 0, a word break, for what is not a character of up to three
/// bytes. A four-byte character gives an unrelated unit and a break, and stored indexes rely on that.
char16_t decodeUtf8Unit(std::string_view text, size_t& position);

/// decodeUtf8Unit, with A to Z lower-cased.
char16_t nextFoldedUnit(std::string_view text, size_t& position);

} // namespace KVNSearchEngine
