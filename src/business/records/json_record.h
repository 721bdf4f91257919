#pragma once

#include "base/json.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace JSONHelper {

class JsonForm;

/// The base of the records that travel to and from the pages. A record names its keys once, in jsonForm(); one that
/// does not has no JSON form. Invalid UTF-8 in a text is written as U+FFFD, so writing never throws.
class Json_SerializeBase {
public:
    Json_SerializeBase() = default;
    Json_SerializeBase(const Json_SerializeBase&) = default;
    Json_SerializeBase(Json_SerializeBase&&) = default;
    Json_SerializeBase& operator=(const Json_SerializeBase&) = default;
    Json_SerializeBase& operator=(Json_SerializeBase&&) = default;
    virtual ~Json_SerializeBase() = default;

    /// Puts the record's object into `m_json` and returns its compact text, or nothing with `jsonOnly`.
    std::string toJson(bool jsonOnly = false);
    /// Overwrites each field that is read: an absent or mistyped key gives 0, false or an empty text. Null changes
    /// nothing. Throws json::type_error for another value that is no object.
    void fromJson(const nlohmann::json& value);
    /// Also throws json::parse_error.
    void fromJsonString(const std::string& text);

    virtual const JsonForm& jsonForm() const;

    nlohmann::json m_json;
};

/// The record's object, which it also keeps in `m_json`.
nlohmann::json toJsonValue(Json_SerializeBase& record);

inline std::string dumpJson(const nlohmann::json& value) {
    return jsonDump(value);
}

namespace detail {

nlohmann::json valueOf(const Json_SerializeBase& record);
void appendText(std::string& text, const Json_SerializeBase& record);
void appendText(std::string& text, const std::string& value);

template <class Element>
void appendText(std::string& text, const std::vector<Element>& list) {
    text += '[';
    for (const Element& element : list) {
        if (&element != list.data())
            text += ',';
        appendText(text, element);
    }
    text += ']';
}

} // namespace detail

/// An array of the records' objects; never null.
template <class Record>
nlohmann::json toJsonArray(const std::vector<Record>& records) {
    nlohmann::json::array_t array;
    array.reserve(records.size());
    for (const Record& record : records)
        array.push_back(detail::valueOf(record));
    return array;
}

/// The record's compact text, written without building its object first.
inline std::string toJsonText(const Json_SerializeBase& record) {
    std::string text;
    detail::appendText(text, record);
    return text;
}

/// The text of toJsonArray, written without building the array first. For long lists that go straight to a page.
template <class Record>
std::string toJsonArrayText(const std::vector<Record>& records) {
    std::string text;
    detail::appendText(text, records);
    return text;
}

} // namespace JSONHelper
