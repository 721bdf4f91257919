#pragma once

// Byte vectors of the wire protocol from an independent implementation. TESSALINE_WIRE_VECTORS names another file.

#include "net/lorq/cipher.h"
#include "net/lorq/frame.h"
#include "net/lorq/remote_method.h"
#include "tests/support/test.h"

#include <nlohmann/json.hpp>

namespace test {

using Json = nlohmann::json;

inline void forEachVector(const char* group, const std::function<void(const Json&)>& check) {
    const QString path = qEnvironmentVariable("TESSALINE_WIRE_VECTORS", dataPath("wire-vectors.json"));
    const Json cases = Json::parse(readFile(path).toStdString()).at("groups").at(group).at("cases");
    ASSERT_FALSE(cases.empty());
    for (const Json& vector : cases) {
        SCOPED_TRACE(vector.at("name").get<std::string>());
        check(vector);
    }
}

inline std::string fromHex(const Json& hex) {
    return QByteArray::fromHex(hex.get<std::string>().c_str()).toStdString();
}

inline std::string toHex(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<int>(bytes.size())).toHex().toStdString();
}

inline std::unique_ptr<Lorq::SessionCipher> cipherOf(const Json& cipher) {
    return cipher.is_null() ? nullptr
                            : std::make_unique<Lorq::SessionCipher>(fromHex(cipher["key_hex"]), cipher["kind"]);
}

inline Lorq::UnpackedFrame unwrap(std::string_view wholeFrame, const Lorq::BodyCipher* cipher) {
    Lorq::Unpacker in(wholeFrame);
    in.readVarint();
    return Lorq::unpackFrame(wholeFrame.substr(in.position()), cipher);
}

inline std::string payloadOf(std::string_view wholeFrame, const Lorq::BodyCipher* cipher) {
    const std::string body = unwrap(wholeFrame, cipher).body;
    Lorq::Unpacker in(body);
    Lorq::unpackHead(in);
    return body.substr(in.position());
}

/// Fills one of our own types from a vector's value. A record's fields are matched by position, as on the wire.
template <class T>
void assign(T& target, const Json& type, const Json& value);

template <class... Fields>
void assignFields(const Json& type, const Json& value, Fields&... fields) {
    const Json& declared = type.at("record");
    ASSERT_EQ(declared.size(), sizeof...(Fields));
    [[maybe_unused]] auto field = declared.begin();
    ((assign(fields, (*field)[1], value.at((*field)[0].get<std::string>())), ++field), ...);
}

template <class T>
void assign(T& target, const Json& type, const Json& value) {
    constexpr Lorq::Tag kTag = Lorq::Codec<T>::kTag;
    if constexpr (kTag == Lorq::Tag::Record) {
        std::apply([&](auto&... fields) { assignFields(type, value, fields...); }, Lorq::fieldsOf(target));
    } else if constexpr (kTag == Lorq::Tag::List) {
        for (const Json& element : value) {
            typename T::value_type filled{};
            assign(filled, type.at("list"), element);
            target.insert(target.end(), filled);
        }
    } else if constexpr (kTag == Lorq::Tag::Map) {
        for (const Json& pair : value) {
            typename T::key_type key{};
            assign(key, type.at("map")[0], pair[0]);
            assign(target[key], type.at("map")[1], pair[1]);
        }
    } else if constexpr (std::derived_from<T, std::string>) {
        target = type == "bytes" ? fromHex(value) : value.get<std::string>();
    } else {
        const int64_t number = value.is_string()    ? std::stoll(value.get<std::string>())
                               : value.is_boolean() ? value.get<bool>()
                                                    : value.get<int64_t>();
        target = static_cast<T>(number);
    }
}

/// Values are compared by what they pack to.
template <class T>
std::string packedHex(const T& value) {
    std::string bytes;
    Lorq::Packer out(bytes);
    Lorq::writeField(out, value);
    return toHex(bytes);
}

/// Runs one of the vectors' calls through a real stub: the request's bytes, then the answer's code and results.
template <Lorq::ServiceName kService, class... Parameters>
void checkCall(const Lorq::RemoteMethod<kService, int(Parameters...)>& method, const Json& vector) {
    std::tuple<std::remove_cvref_t<Parameters>...> actual;
    std::tuple<std::remove_cvref_t<Parameters>...> expected;
    const auto part = [](auto& values, auto results) {
        return std::apply([](auto&... all) { return Lorq::select<decltype(results)::value, Parameters...>(all...); },
                          values);
    };
    const auto fill = [&](auto fields, const char* type, const char* value) {
        std::apply([&](auto&... each) { assignFields(vector[type], vector[value], each...); }, fields);
    };
    const auto packed = [](auto fields) {
        return std::apply([](auto&... each) { return (std::string() + ... + packedHex(each)); }, fields);
    };

    fill(part(actual, std::false_type()), "request_type", "request");
    const Lorq::Request request = std::apply([&](auto&... all) { return method.request(all...); }, actual);
    EXPECT_EQ(toHex(request.payload), vector["request_hex"]);
    const std::string body = Lorq::makeBody(
        {request.service, request.method, Lorq::PackageHead::kRequest, std::stoll(vector["seqId"].get<std::string>())},
        request.payload);
    EXPECT_EQ(toHex(body), vector["request_body_hex"]);
    const auto cipher = cipherOf(vector["cipher"]);
    if (!vector["request_frame_hex"].is_null()) {
        EXPECT_EQ(toHex(Lorq::buildFrame(body, cipher.get()).value()), vector["request_frame_hex"]);
    }

    const std::string answer = payloadOf(fromHex(vector["answer_frame_hex"]), cipher.get());
    EXPECT_EQ(toHex(answer), vector["answer_hex"]);
    EXPECT_EQ(std::apply([&](auto&... all) { return method.readAnswer(answer, all...); }, actual), vector["result"]);
    if (!vector.value("answer", Json()).is_null()) {
        fill(part(expected, std::true_type()), "answer_type", "answer");
        EXPECT_EQ(packed(part(actual, std::true_type())), packed(part(expected, std::true_type())));
    }
}

} // namespace test
