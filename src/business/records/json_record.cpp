#include "business/records/json_record.h"

#include "business/records/json_form.h"

using nlohmann::json;

namespace JSONHelper {

std::string Json_SerializeBase::toJson(bool jsonOnly) {
    if (jsonForm().isEmpty())
        return {};
    m_json = detail::valueOf(*this);
    return jsonOnly ? std::string() : dumpJson(m_json);
}

void Json_SerializeBase::fromJson(const json& value) {
    if (!value.is_null())
        jsonForm().read(*this, value);
}

void Json_SerializeBase::fromJsonString(const std::string& text) {
    fromJson(json::parse(text));
}

const JsonForm& Json_SerializeBase::jsonForm() const {
    static const JsonForm kNone;
    return kNone;
}

json toJsonValue(Json_SerializeBase& record) {
    record.toJson(/*jsonOnly=*/true);
    return record.m_json;
}

} // namespace JSONHelper
