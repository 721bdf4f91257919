#include "tests/support/wire_vectors.h"

using namespace Lorq;
using namespace test;

namespace {

// The codec works on C++ types, so each shape that the vectors use needs one here.

template <class A>
struct Single {
    A a{};
    static constexpr int kRequired = 1;
    static constexpr auto kFields = std::tuple{&Single::a};
};

template <class A, class B>
struct Pair {
    A a{};
    B b{};
    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&Pair::a, &Pair::b};
};

struct AllOptional {
    int64_t id = -1;
    std::string text;
    bool on = false;
    static constexpr int kRequired = 0;
    static constexpr auto kFields = std::tuple{&AllOptional::id, &AllOptional::text, &AllOptional::on};
};

struct OneRequired {
    int32_t a = 0;
    int32_t b = -1;
    std::string c;
    static constexpr int kRequired = 1;
    static constexpr auto kFields = std::tuple{&OneRequired::a, &OneRequired::b, &OneRequired::c};
};

using std::map, std::string, std::vector;
using Shapes = std::tuple<bool, uint8_t, int32_t, int64_t, string, Bytes, vector<bool>, vector<int32_t>,
                          vector<int64_t>, vector<string>, vector<vector<int32_t>>, vector<Pair<int64_t, string>>,
                          vector<Single<int32_t>>, map<int64_t, int64_t>, map<int64_t, string>, map<string, string>,
                          map<string, vector<int64_t>>, map<int64_t, Pair<int64_t, string>>, Pair<int64_t, string>,
                          Pair<int32_t, string>, Pair<Pair<int64_t, string>, bool>, Pair<Single<int32_t>, int32_t>,
                          Single<vector<int64_t>>, AllOptional, OneRequired>;

template <class T>
bool hasShape(const Json& type) {
    if constexpr (Record<T>) {
        const auto fieldsMatch = [&]<class... Fields>(const Fields&...) {
            auto field = type["record"].begin();
            return type["record"].size() == sizeof...(Fields) && (hasShape<Fields>((*field++)[1]) && ...);
        };
        T record;
        return type.contains("record") && type["min"] == T::kRequired && std::apply(fieldsMatch, fieldsOf(record));
    } else if constexpr (Codec<T>::kTag == Tag::List) {
        return type.contains("list") && hasShape<typename T::value_type>(type["list"]);
    } else if constexpr (Codec<T>::kTag == Tag::Map) {
        return type.contains("map") && hasShape<typename T::key_type>(type["map"][0]) &&
               hasShape<typename T::mapped_type>(type["map"][1]);
    } else {
        using std::same_as;
        return type == (same_as<T, bool>      ? "bool"
                        : same_as<T, uint8_t> ? "byte"
                        : same_as<T, int32_t> ? "int32"
                        : same_as<T, int64_t> ? "int64"
                        : same_as<T, Bytes>   ? "bytes"
                                              : "string");
    }
}

/// Calls `check` with a fresh value of the vector's type.
void withShape(const Json& vector, auto check) {
    const auto tryEach = [&]<class... T>(T... fresh) {
        return ((hasShape<T>(vector["type"]) && (check(fresh), true)) || ...);
    };
    EXPECT_TRUE(std::apply(tryEach, Shapes())) << "no type here has the shape " << vector["type"];
}

void expectRead(const Json& vector, size_t end) {
    withShape(vector, [&](auto actual) {
        auto expected = actual;
        assign(expected, vector["type"], vector["value"]);
        const std::string bytes = fromHex(vector["hex"]);
        Unpacker in(bytes);
        readField(in, actual);
        EXPECT_EQ(packedHex(actual), packedHex(expected));
        EXPECT_EQ(in.position(), end);
    });
}

int errorOf(const std::function<void()>& read) try {
    read();
    return 0;
} catch (PACKRETCODE error) {
    return static_cast<int>(error);
}

Json toJson(const PackageHead& head) {
    return {{"service", head.service},
            {"method", head.method},
            {"callType", head.callType},
            {"seqId", std::to_string(head.seqId)},
            {"attributes", std::vector<std::pair<string, string>>(head.attributes.begin(), head.attributes.end())}};
}

Json inKeyOrder(Json head) {
    std::sort(head["attributes"].begin(), head["attributes"].end());
    return head;
}

} // namespace

TEST(WireVectors, Varints) {
    forEachVector("varints", [](const Json& vector) {
        const uint64_t value = std::stoull(vector["value"].get<string>());
        string bytes;
        Packer(bytes).writeVarint(value);
        EXPECT_EQ(toHex(bytes), vector["hex"]);
        EXPECT_EQ(Unpacker(fromHex(vector["hex"])).readVarint(), value);
    });
}

TEST(WireVectors, PackValues) {
    forEachVector("pack_values", [](const Json& vector) {
        withShape(vector, [&](auto value) {
            assign(value, vector["type"], vector["value"]);
            EXPECT_EQ(packedHex(value), vector["hex"]);
        });
        expectRead(vector, fromHex(vector["hex"]).size());
    });
    forEachVector("pack_reads", [](const Json& vector) { expectRead(vector, vector["end"]); });
}

TEST(WireVectors, PackErrors) {
    forEachVector("pack_errors", [](const Json& vector) {
        const string bytes = fromHex(vector["hex"]);
        Unpacker in(bytes);
        if (vector["type"].is_null())
            EXPECT_EQ(errorOf([&] { in.skipField(); }), vector["error"]);
        else
            withShape(vector, [&](auto value) { EXPECT_EQ(errorOf([&] { readField(in, value); }), vector["error"]); });
    });
}

TEST(WireVectors, Heads) {
    forEachVector("heads", [](const Json& vector) {
        const string bytes = fromHex(vector["hex"]);
        Unpacker in(bytes);
        const PackageHead head = unpackHead(in);
        EXPECT_EQ(toJson(head), inKeyOrder(vector["head"]));
        EXPECT_EQ(toHex(makeBody(head, {})), vector["hex"]);
    });
    forEachVector("head_reads", [](const Json& vector) {
        const string bytes = fromHex(vector["hex"]);
        Unpacker in(bytes);
        PackageHead head;
        EXPECT_EQ(errorOf([&] { head = unpackHead(in); }), vector.value("error", 0));
        if (vector.contains("head")) {
            EXPECT_EQ(toJson(head), inKeyOrder(vector["head"]));
            EXPECT_EQ(toHex(bytes.substr(in.position())), vector["payload_hex"]);
        }
    });
}

TEST(Pack, HostileInputCostsLittle) {
    for (const char* level : {"\x04", "\x06\x01"}) {
        const string nested = QByteArray(level).repeated(100'000).toStdString();
        EXPECT_EQ(errorOf([&] { Unpacker(nested).skipField(); }), 3);
    }
    vector<string> list;
    const string claimsTenMillion = fromHex("04038080800500");
    Unpacker in(claimsTenMillion);
    EXPECT_EQ(errorOf([&] { readField(in, list); }), 3);
    EXPECT_LE(list.capacity(), 1u);
}
