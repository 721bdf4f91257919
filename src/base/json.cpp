#include "base/json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

using nlohmann::json;

json jsonParse(std::string_view text) {
    if (text.size() < 2)
        return nullptr;
    json value = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return nullptr;
    return value;
}

std::string jsonDump(const json& value, int indent) {
    return value.dump(indent, ' ', /*ensure_ascii=*/false, json::error_handler_t::replace);
}

const json& jsonMember(const json& object, std::string_view key) {
    static const json kNull;
    const auto found = object.find(key);
    return found == object.end() ? kNull : *found;
}

bool jsonToBool(const json& value, bool fallback) {
    if (value.is_boolean())
        return value.get<bool>();
    return value.is_number_integer() ? static_cast<int32_t>(value.get<int64_t>()) != 0 : fallback;
}

int64_t jsonToInt64(const json& value, int64_t fallback) {
    if (value.is_number_integer())
        return value.get<int64_t>();
    const auto* text = value.get_ptr<const std::string*>();
    return text && !text->empty() ? std::strtoll(text->c_str(), nullptr, 10) : fallback;
}

double jsonToDouble(const json& value, double fallback) {
    return value.is_number_float() ? value.get<double>() : fallback;
}

std::string jsonToString(const json& value) {
    if (value.is_string())
        return value.get<std::string>();
    return value.is_number_integer() ? value.dump() : std::string();
}

std::optional<int64_t> wholeNumber(double number) {
    // Both bounds are powers of two, and so exact as doubles; NaN fails both.
    constexpr double kBound = 0x1p63;
    const double whole = std::trunc(number);
    if (!(whole >= -kBound && whole < kBound))
        return std::nullopt;
    return static_cast<int64_t>(whole);
}

std::optional<int64_t> jsonToWholeNumber(const json& value) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        return number <= std::numeric_limits<int64_t>::max() ? std::optional(static_cast<int64_t>(number))
                                                             : std::nullopt;
    }
    if (value.is_number_integer())
        return value.get<int64_t>();
    return value.is_number_float() ? wholeNumber(value.get<double>()) : std::nullopt;
}

std::optional<std::vector<int64_t>> jsonToWholeNumbers(const json& value) {
    if (!value.is_array())
        return std::nullopt;
    std::vector<int64_t> numbers;
    for (const json& element : value) {
        const std::optional<int64_t> number = jsonToWholeNumber(element);
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
    }
    return numbers;
}
