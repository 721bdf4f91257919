#pragma once

// For the source files that define a record's jsonForm().

#include "base/member_name.h"
#include "business/records/json_record.h"

#include <concepts>
#include <string_view>

namespace JSONHelper {

/// The keys of one record class, and how each is written and read.
class JsonForm {
public:
    bool isEmpty() const { return writers_.empty(); }

    nlohmann::json toValue(const Json_SerializeBase& record) const;
    /// Appends what dumping toValue() would give.
    void appendText(std::string& text, const Json_SerializeBase& record) const;
    void read(Json_SerializeBase& record, const nlohmann::json& value) const;

protected:
    struct Writer {
        std::string_view key;
        nlohmann::json (*toValue)(const Json_SerializeBase&);
        void (*appendText)(std::string&, const Json_SerializeBase&);
    };

    struct Reader {
        std::string_view key;
        void (*read)(Json_SerializeBase&, const nlohmann::json&);
    };

    void add(const Writer& writer);
    void add(const Reader& reader) { readers_.push_back(reader); }

private:
    /// Sorted by key, as a JSON object is.
    std::vector<Writer> writers_;
    std::vector<Reader> readers_;
};

namespace detail {

template <class Field>
nlohmann::json valueOfField(const Field& field) {
    if constexpr (std::derived_from<Field, Json_SerializeBase>)
        return valueOf(field);
    else if constexpr (requires { requires std::derived_from<typename Field::value_type, Json_SerializeBase>; })
        return toJsonArray(field);
    else
        return field;
}

template <std::integral Field>
void appendText(std::string& text, Field field) {
    if constexpr (std::same_as<Field, bool>)
        text += field ? "true" : "false";
    else
        text += std::to_string(field);
}

template <class Field>
void readField(Field& field, const nlohmann::json& value) {
    if constexpr (std::same_as<Field, bool>)
        field = jsonToBool(value);
    else if constexpr (std::integral<Field>)
        field = static_cast<Field>(jsonToInt64(value));
    else if constexpr (std::same_as<Field, std::string>)
        field = jsonToString(value);
    else
        field.fromJson(value);
}

} // namespace detail

/// Builds the form of a record. A key is the name of its field, unless it is given:
///
///     FormOf<Chat>().readWrite<&Chat::draft, &Chat::isTop>().writeAs<&Chat::groupIdText>("groupId")
template <class Record>
class FormOf : public JsonForm {
public:
    template <auto... Members>
    FormOf& writeOnly() {
        return (writeAs<Members>(memberName<Members>()), ...);
    }

    template <auto... Members>
    FormOf& readOnly() {
        return (readAs<Members>(memberName<Members>()), ...);
    }

    template <auto... Members>
    FormOf& readWrite() {
        return (readWriteAs<Members>(memberName<Members>()), ...);
    }

    template <auto Member>
    FormOf& readWriteAs(std::string_view key) {
        writeAs<Member>(key);
        return readAs<Member>(key);
    }

    template <auto Member>
    FormOf& writeAs(std::string_view key) {
        add(Writer{key, [](const Json_SerializeBase& record) { return detail::valueOfField(field<Member>(record)); },
                   [](std::string& text, const Json_SerializeBase& record) {
                       detail::appendText(text, field<Member>(record));
                   }});
        return *this;
    }

private:
    template <auto Member>
    static const auto& field(const Json_SerializeBase& record) {
        return static_cast<const Record&>(record).*Member;
    }

    template <auto Member>
    FormOf& readAs(std::string_view key) {
        add(Reader{key, [](Json_SerializeBase& record, const nlohmann::json& value) {
                       detail::readField(static_cast<Record&>(record).*Member, value);
                   }});
        return *this;
    }
};

} // namespace JSONHelper
