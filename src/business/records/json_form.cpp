#include "business/records/json_form.h"

#include <algorithm>

using nlohmann::json;

namespace JSONHelper {

namespace {

bool needsNoEscape(unsigned char byte) {
    return byte >= ' ' && byte <= '~' && byte != '"' && byte != '\\';
}

} // namespace

void JsonForm::add(const Writer& writer) {
    writers_.insert(std::ranges::lower_bound(writers_, writer.key, {}, &Writer::key), writer);
}

json JsonForm::toValue(const Json_SerializeBase& record) const {
    if (isEmpty())
        return nullptr;
    json::object_t object;
    for (const Writer& writer : writers_)
        object.emplace_hint(object.end(), writer.key, writer.toValue(record));
    return object;
}

void JsonForm::appendText(std::string& text, const Json_SerializeBase& record) const {
    if (isEmpty()) {
        text += "null";
        return;
    }
    for (const Writer& writer : writers_) {
        text.append(&writer == writers_.data() ? "{\"" : ",\"").append(writer.key).append("\":");
        writer.appendText(text, record);
    }
    text += '}';
}

void JsonForm::read(Json_SerializeBase& record, const json& value) const {
    // For a value that is no object, the subscript throws the library's own type error.
    for (const Reader& reader : readers_)
        reader.read(record, value.is_object() ? jsonMember(value, reader.key) : value[reader.key]);
}

json detail::valueOf(const Json_SerializeBase& record) {
    return record.jsonForm().toValue(record);
}

void detail::appendText(std::string& text, const Json_SerializeBase& record) {
    record.jsonForm().appendText(text, record);
}

void detail::appendText(std::string& text, const std::string& value) {
    // Most texts are ids or empty. Escapes and UTF-8 are left to the library, so that both writers agree.
    if (std::ranges::all_of(value, needsNoEscape))
        text.append(1, '"').append(value).append(1, '"');
    else
        text += jsonDump(value);
}

} // namespace JSONHelper
