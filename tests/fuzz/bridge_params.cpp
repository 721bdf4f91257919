// A bridge call's parameters, as a page sends them, read the ways that the bridge methods read them.
// Input: the parameters' JSON text.

#include "tests/fuzz/fuzz.h"

#include "base/json.h"
#include "web/bridge/params.h"

namespace {

using nlohmann::json;

constexpr size_t kMaxKeys = 16;
constexpr const char* kCommonKeys[] = {"chatId", "msgId", "count", "type", "path", "url", "keys", "messageId", "owner"};

std::vector<std::string> keysOf(const json& value) {
    std::vector<std::string> keys;
    for (auto member = value.begin(); value.is_object() && member != value.end() && keys.size() < kMaxKeys; ++member)
        keys.push_back(member.key());
    return keys;
}

/// What is absent or of another type reads as its default; an object can fail only by being something else.
void readAll(const bridge::Params& params, const char* key, int depth) {
    static_cast<void>(params.has(key));
    static_cast<void>(params.text(key));
    static_cast<void>(params.flag(key, true));
    static_cast<void>(params.int64(key, -1));
    static_cast<void>(params.int32(key));
    const json& value = params[key];
    try {
        const bridge::Params inner = params.object(key);
        fuzz::require(value.is_null() || value.is_object(), "only a null or an object reads as an object");
        if (depth > 0) {
            for (const std::string& member : keysOf(value))
                readAll(inner, member.c_str(), depth - 1);
        }
    } catch (const std::invalid_argument&) {
        fuzz::require(!value.is_null() && !value.is_object(), "an object or null is read as an object");
    }
    // A list of the wrong kind throws its own error, which the bridge answers as one.
    for (const auto& read : {+[](const bridge::Params&all, const char*name) { all.listIfAny<std::string>(name); },
                             +[](const bridge::Params&all, const char*name) { all.listIfAny<int64_t>(name); },
                             +[](const bridge::Params&all, const char*name) { all.list<json>(name); }}) {
        try {
            read(params, key);
        } catch (const bridge::WrongParameter&) {
        }
    }
}

} // namespace

void fuzz::run(std::string_view input) {
    const json values = jsonParse(input);
    // A text shorter than two bytes reads as nothing, by design.
    if (const std::string text = jsonDump(values); !values.is_null() && text.size() >= 2)
        require(jsonParse(text) == values && jsonDump(jsonParse(text)) == text, "parameters write back the same");
    try {
        const bridge::Params params(values);
        require(values.is_null() || values.is_object(), "only an object or null makes parameters");
        std::vector<std::string> keys = keysOf(values);
        keys.insert(keys.end(), std::begin(kCommonKeys), std::end(kCommonKeys));
        for (const std::string& key : keys)
            readAll(params, key.c_str(), 2);
    } catch (const std::invalid_argument&) {
        require(!values.is_null() && !values.is_object(), "an object or null makes parameters");
    }
    // The "system" methods read them this way, which never fails.
    const bridge::Params lenient = bridge::Params::lenient(values);
    require(lenient.has("chatId") == (values.is_object() && values.contains("chatId") && !values["chatId"].is_null()),
            "lenient parameters keep what an object holds, and only that");
}

std::vector<std::string> fuzz::seeds() {
    return {
        R"({"chatId":"u7","count":20,"msgId":"9007199254740993","type":true})",
        R"({"owner":{"uid":"u1","name":"\u5f20","admin":1},"keys":["a","b"],"path":"/tmp/a b"})",
        R"({"list":[1,2,3],"url":"https://example.invalid/?q=1","messageId":"chat.message.receivenewmsg"})",
        R"({"count":"12","type":0,"chatId":12345678901234567890,"x":1.5e300,"y":-0.0})",
        R"([1,2])",
        R"("text")",
        R"(null)",
        R"({"a":{"b":{"c":{"d":[{}]}}}})",
    };
}
