// Pack, the generic record codec: typed reads of several shapes, the generic skip, and the head of every frame body.
// Input: a byte that picks the shape, then the field as it would arrive, with its type descriptor.

#include "tests/fuzz/fuzz.h"

#include "net/lorq/codec.h"
#include "net/lorq/package.h"

#include <set>

using namespace Lorq;

namespace {

struct Inner {
    int64_t id = 0;
    std::string name;
    std::vector<int32_t> codes;

    static constexpr int kRequired = 1;
    static constexpr auto kFields = std::tuple{&Inner::id, &Inner::name, &Inner::codes};
};

struct Outer {
    Inner first;
    std::vector<Inner> rest;
    std::map<std::string, Inner> named;
    bool flag = true;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&Outer::first, &Outer::rest, &Outer::named, &Outer::flag};
};

struct CutOff {
    int32_t number = -1;
    Bytes data;

    static constexpr int kRequired = 2;
    static constexpr bool kMayBeCutOff = true;
    static constexpr auto kFields = std::tuple{&CutOff::number, &CutOff::data};
};

using Shapes =
    std::tuple<bool, uint8_t, int32_t, int64_t, std::string, Bytes, std::vector<int64_t>, std::vector<std::string>,
               std::set<int64_t>, std::vector<std::vector<int32_t>>, std::map<std::string, std::string>,
               std::map<int64_t, std::vector<std::string>>, Inner, Outer, CutOff, PackageHead>;
constexpr size_t kShapes = std::tuple_size_v<Shapes>;

template <class T>
std::string packed(const T& value) {
    return Packer::collect([&](Packer& out) { writeField(out, value); });
}

/// Whatever reads as a value is written canonically, and that writing reads back to itself.
template <class T>
void check(std::string_view bytes) {
    T value{};
    Unpacker in(bytes);
    try {
        readField(in, value);
    } catch (PACKRETCODE) {
        return;
    }
    fuzz::require(in.position() <= bytes.size(), "a read stays within its input");

    const std::string once = packed(value);
    T again{};
    Unpacker reread(once);
    readField(reread, again);
    fuzz::require(reread.remaining() == 0, "a written field is read to its end");
    fuzz::require(packed(again) == once, "what is read writes back the same");
    // An older peer passes over the field without knowing its type.
    Unpacker skipper(once);
    skipper.skipField();
    fuzz::require(skipper.remaining() == 0, "skipping a written field passes all of it");
}

/// A frame body begins with its head, which the dispatcher reads bare.
void checkHead(std::string_view bytes) {
    PackageHead head;
    try {
        Unpacker in(bytes);
        head = unpackHead(in);
    } catch (PACKRETCODE) {
        return;
    }
    const std::string body = makeBody(head, {});
    Unpacker in(body);
    const PackageHead again = unpackHead(in);
    fuzz::require(in.remaining() == 0 && makeBody(again, {}) == body, "a head writes back the same");
}

template <size_t... kIndex>
void checkShape(size_t shape, std::string_view bytes, std::index_sequence<kIndex...>) {
    ((shape == kIndex ? check<std::tuple_element_t<kIndex, Shapes>>(bytes) : void()), ...);
}

} // namespace

void fuzz::run(std::string_view input) {
    if (input.empty())
        return;
    const std::string_view bytes = input.substr(1);
    const size_t shape = static_cast<uint8_t>(input.front()) % (kShapes + 1);
    if (shape == kShapes)
        checkHead(bytes);
    else
        checkShape(shape, bytes, std::make_index_sequence<kShapes>());
    // The generic reader alone, as it meets the fields that a newer peer adds.
    try {
        Unpacker in(bytes);
        in.skipFields(in.readFieldCount(0));
        require(in.position() <= bytes.size(), "skipping stays within its input");
    } catch (PACKRETCODE) {
    }
}

std::vector<std::string> fuzz::seeds() {
    const Inner inner{7, "seven", {1, -1, 300}};
    const std::vector<std::string> own = {
        packed(true),
        packed(uint8_t{200}),
        packed(int32_t{-5}),
        packed(int64_t{1} << 40),
        packed(std::string("text")),
        packed(Bytes("\x00\xff", 2)),
        packed(std::vector<int64_t>{1, -2, 3}),
        packed(std::vector<std::string>{"a", "", "bc"}),
        packed(std::set<int64_t>{5, 1}),
        packed(std::vector<std::vector<int32_t>>{{1}, {}, {2, 3}}),
        packed(std::map<std::string, std::string>{{"k", "v"}, {"", "w"}}),
        packed(std::map<int64_t, std::vector<std::string>>{{4, {"x"}}}),
        packed(inner),
        packed(Outer{inner, {inner, {}}, {{"n", inner}}, false}),
        packed(CutOff{3, Bytes("data")}),
        makeBody({"SingleChat", "notifyMsg", PackageHead::kPush, 42, {{"k", "v"}}}, {}),
    };
    std::vector<std::string> seeds;
    for (size_t shape = 0; shape < own.size(); ++shape)
        seeds.push_back(static_cast<char>(shape) + own[shape]);
    for (const char* group : {"pack_values", "pack_reads", "pack_errors", "heads"}) {
        for (const std::string& field : wireVectors(group, "hex")) {
            for (size_t shape = 0; shape <= kShapes; ++shape)
                seeds.push_back(static_cast<char>(shape) + field);
        }
    }
    return seeds;
}
