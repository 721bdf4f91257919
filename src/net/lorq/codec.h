#pragma once

// Packing and unpacking, derived from C++ types. A record lists its fields once, in wire order:
//
//     struct Reminder {
//         int64_t id = 0;
//         std::string text;
//         bool repeats = true;
//
//         static constexpr int kRequired = 2;
//         static constexpr auto kFields = std::tuple{&Reminder::id, &Reminder::text, &Reminder::repeats};
//     };
//
// A reader insists on the first kRequired fields. A writer writes that many (or kAlways, if the record has it), and
// the rest only up to the last that differs from its initial value. With kMayBeCutOff, the data may end where
// the record should begin.

#include "base/field_list.h"
#include "net/lorq/pack.h"

#include <algorithm>
#include <concepts>
#include <map>
#include <optional>
#include <set>
#include <tuple>

namespace Lorq {

/// As a number of fields: all that there are.
inline constexpr int kAllFields = 255;

/// A string that is written with the tag for raw bytes.
struct Bytes : std::string {
    using std::string::string;
    Bytes(std::string bytes) : std::string(std::move(bytes)) {}
};

/// A method's argument whose default is not 0.
template <class Integer, Integer kDefault>
struct Defaulted {
    Defaulted(Integer value = kDefault) : value(value) {}
    operator Integer() const { return value; }

    Integer value;
};

template <class T>
concept Record = requires {
    T::kFields;
};

/// For each type: its tag, how its value is written and read, and whether two values are the same.
template <class T>
struct Codec;

template <class T>
void writeType(Packer& out) {
    out.writeTag(Codec<T>::kTag);
    if constexpr (Codec<T>::kTag == Tag::List) {
        writeType<typename T::value_type>(out);
    } else if constexpr (Codec<T>::kTag == Tag::Map) {
        writeType<typename T::key_type>(out);
        writeType<typename T::mapped_type>(out);
    }
}

template <class T>
void writeField(Packer& out, const T& value) {
    writeType<T>(out);
    Codec<T>::write(out, value);
}

template <class T>
void readField(Unpacker& in, T& value) {
    in.expectType(Codec<T>::kTag);
    Codec<T>::read(in, value);
}

/// The fields of a record, by reference.
template <class R>
auto fieldsOf(R& record) {
    return std::apply([&](auto... members) { return std::tie(record.*members...); }, R::kFields);
}

template <class T>
bool isDefault(const T& value, const T& initial) {
    if constexpr (Record<T>)
        return std::apply([&](auto... member) { return (isDefault(value.*member, initial.*member) && ...); },
                          T::kFields);
    else if constexpr (Codec<T>::kTag == Tag::List || Codec<T>::kTag == Tag::Map)
        return value.empty();
    else
        return value == initial;
}

/// Writes a field count and fields: the first `always`, and further ones up to the last that is not in `omittable`.
template <class... Fields>
void writeFields(Packer& out, int always, std::initializer_list<bool> omittable, const Fields&... fields) {
    int count = sizeof...(Fields);
    while (count > always && omittable.begin()[count - 1])
        --count;
    out.writeByte(static_cast<uint8_t>(count));
    ((count-- > 0 ? writeField(out, fields) : void()), ...);
}

/// Reads a field count and the fields that are both there and known. Returns how many unknown ones follow.
template <class... Fields>
int readFields(Unpacker& in, int required, Fields&... fields) {
    int count = in.readFieldCount(std::min<int>(required, sizeof...(Fields)));
    ((count-- > 0 ? readField(in, fields) : void()), ...);
    return std::max(count, 0);
}

template <class T>
requires std::same_as<T, bool> || std::same_as<T, uint8_t>
struct Codec<T> {
    static constexpr Tag kTag = Tag::Byte;
    static void write(Packer& out, T value) { out.writeByte(value); }
    static void read(Unpacker& in, T& value) { value = static_cast<T>(in.readByte()); }
};

/// A negative int32 is widened first, and so takes ten bytes.
template <class T>
requires std::same_as<T, int16_t> || std::same_as<T, int32_t> || std::same_as<T, int64_t>
struct Codec<T> {
    static constexpr Tag kTag = Tag::Integer;
    static void write(Packer& out, int64_t value) { out.writeVarint(static_cast<uint64_t>(value)); }
    static void read(Unpacker& in, T& value) { value = static_cast<T>(in.readInt64()); }
};

template <class Integer, Integer kDefault>
struct Codec<Defaulted<Integer, kDefault>> : Codec<Integer> {
    static void read(Unpacker& in, Defaulted<Integer, kDefault>& argument) { Codec<Integer>::read(in, argument.value); }
};

template <std::derived_from<std::string> T>
struct Codec<T> {
    static constexpr Tag kTag = std::same_as<T, Bytes> ? Tag::Bytes : Tag::String;
    static void write(Packer& out, const std::string& value) { out.writeString(value); }
    static void read(Unpacker& in, std::string& value) { value = in.readString(); }
};

/// Reading appends to the list.
template <class T>
struct Codec<std::vector<T>> {
    static constexpr Tag kTag = Tag::List;

    static void write(Packer& out, const std::vector<T>& list) {
        out.writeVarint(list.size());
        for (const auto& element : list)
            Codec<T>::write(out, element);
    }

    static void read(Unpacker& in, std::vector<T>& list) {
        const uint32_t count = in.readListCount();
        // Each element takes at least a byte, whatever the count claims.
        list.reserve(list.size() + std::min<size_t>(count, in.remaining()));
        for (uint32_t index = 0; index < count; ++index) {
            // In place while there is room, since a record can be large and a page holds thousands of them; beyond
            // that, a list grows only by elements that were read whole.
            if constexpr (!std::is_scalar_v<T>) {
                if (list.size() < list.capacity()) {
                    readInPlace(in, list);
                    continue;
                }
            }
            T element{};
            Codec<T>::read(in, element);
            list.push_back(std::move(element));
        }
    }

private:
    static void readInPlace(Unpacker& in, std::vector<T>& list) {
        try {
            Codec<T>::read(in, list.emplace_back());
        } catch (...) {
            list.pop_back();
            throw;
        }
    }
};

/// A list in ascending order.
template <class T>
struct Codec<std::set<T>> {
    static constexpr Tag kTag = Tag::List;

    static void write(Packer& out, const std::set<T>& set) {
        Codec<std::vector<T>>::write(out, {set.begin(), set.end()});
    }

    static void read(Unpacker& in, std::set<T>& set) {
        std::vector<T> list;
        Codec<std::vector<T>>::read(in, list);
        set.insert(list.begin(), list.end());
    }
};

template <class Key, class Value>
struct Codec<std::map<Key, Value>> {
    static constexpr Tag kTag = Tag::Map;

    static void write(Packer& out, const std::map<Key, Value>& map) {
        out.writeVarint(map.size());
        for (const auto& [key, value] : map) {
            Codec<Key>::write(out, key);
            Codec<Value>::write(out, value);
        }
    }

    static void read(Unpacker& in, std::map<Key, Value>& map) {
        for (uint32_t left = in.readCount(); left > 0; --left) {
            Key key{};
            Value value{};
            Codec<Key>::read(in, key);
            Codec<Value>::read(in, value);
            map.insert_or_assign(std::move(key), std::move(value));
        }
    }
};

template <Record R>
struct Codec<R> {
    static_assert(Fields::hasFullList<R>(), "the field list leaves out a member of the record");
    static constexpr Tag kTag = Tag::Record;

    static void write(Packer& out, const R& record) {
        const R initial{};
        int always = R::kRequired;
        if constexpr (requires { R::kAlways; })
            always = R::kAlways;
        std::apply(
            [&](auto... member) {
                writeFields(out, always, {isDefault(record.*member, initial.*member)...}, record.*member...);
            },
            R::kFields);
    }

    /// Skips the fields that a newer peer has added, so that what follows is read from the right place.
    static void read(Unpacker& in, R& record) {
        const Unpacker::Nesting nesting(in);
        in.skipFields(readKnown(in, record));
    }

    static int readKnown(Unpacker& in, R& record) {
        if (requires { R::kMayBeCutOff; } && in.remaining() == 0)
            return 0;
        return std::apply([&](auto... member) { return readFields(in, R::kRequired, record.*member...); }, R::kFields);
    }
};

/// A record as a whole payload, such as a message's content.
template <Record R>
std::string pack(const R& record) {
    return Packer::collect([&](Packer& out) { Codec<R>::write(out, record); });
}

/// Nothing when the payload cannot be read.
template <Record R>
std::optional<R> unpack(std::string_view payload) {
    try {
        R record{};
        Unpacker in(payload);
        Codec<R>::readKnown(in, record);
        return record;
    } catch (PACKRETCODE) {
        return std::nullopt;
    }
}

} // namespace Lorq
