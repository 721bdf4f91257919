#pragma once

// What a statement is made of: a text that is fixed when the program is compiled, and the values bound to it.

#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace KVNPlatform {

/// SQL's NULL.
struct Null_IData {
    bool operator==(const Null_IData&) const = default;
};

/// The value of one "?".
using KVNVariant_IData = std::variant<int32_t, std::string, bool, int64_t, double, Null_IData>;
using SqlValues = std::vector<KVNVariant_IData>;

template <class T>
concept SqlBindable =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_convertible_v<const T&, std::string_view> ||
    std::is_same_v<T, QString> || std::is_same_v<T, Null_IData> || std::is_same_v<T, KVNVariant_IData>;

template <SqlBindable T>
KVNVariant_IData MakeVariantData(const T& value) {
    if constexpr (std::is_same_v<T, QString>)
        return value.toStdString();
    else if constexpr (std::is_convertible_v<const T&, std::string_view>)
        return std::string(value);
    else if constexpr (std::is_enum_v<T> || std::is_same_v<T, uint64_t>)
        return static_cast<int64_t>(value);
    else
        return value;
}

/// Adds the values to the list, in order.
template <SqlBindable... Values>
void appendValues(SqlValues& list, const Values&... values) {
    (list.push_back(MakeVariantData(values)), ...);
}

/// SQL that is known at compile time and has exactly `ValueCount` placeholders. Text put together at run time does
/// not convert to it, so nothing from a page or a peer can become part of a statement.
template <size_t ValueCount>
class SqlLiteral {
public:
    consteval SqlLiteral(const char* text) : text_(text) {
        if (std::count(text_.begin(), text_.end(), '?') != ValueCount)
            throw "give one value for each placeholder";
    }

    std::string_view text() const { return text_; }

private:
    std::string_view text_;
};

} // namespace KVNPlatform
