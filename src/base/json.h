#pragma once

// Lenient readers for JSON from pages and servers. None of them throws.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Null unless the text is exactly one document of at least two bytes.
nlohmann::json jsonParse(std::string_view text);
/// Compact unless `indent` is given. Invalid UTF-8 becomes U+FFFD.
std::string jsonDump(const nlohmann::json& value, int indent = -1);
/// Null when the value is no object or lacks the key.
const nlohmann::json& jsonMember(const nlohmann::json& object, std::string_view key);

/// From a boolean, or the low 32 bits of an integer.
bool jsonToBool(const nlohmann::json& value, bool fallback = false);
/// From an integer or a non-empty text.
int64_t jsonToInt64(const nlohmann::json& value, int64_t fallback = 0);
/// From a floating number only.
double jsonToDouble(const nlohmann::json& value, double fallback = 0);
/// From a text or an integer; otherwise empty.
std::string jsonToString(const nlohmann::json& value);

/// The integer part of a number, where a plain cast would be undefined for one out of range: nothing unless 64 bits
/// hold it. Every number from outside that may have a fraction is read through these.
std::optional<int64_t> wholeNumber(double number);
/// From an integer or a floating number, whose fraction is cut; nothing for anything else.
std::optional<int64_t> jsonToWholeNumber(const nlohmann::json& value);
/// Nothing unless the value is an array of such numbers only.
std::optional<std::vector<int64_t>> jsonToWholeNumbers(const nlohmann::json& value);
