#pragma once

// Pack, the tagged binary format of every remote argument, result and push. This file has its primitives;
// codec.h builds values and records from them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Lorq {

/// What a reader throws.
enum class PACKRETCODE { BadData = 3, WrongTag = 5, ListTooLong = 6 };

/// The first byte of a field. Readers take Integer and Unsigned alike, and String and Bytes alike.
enum class Tag : uint8_t { Byte = 1, Integer, String, List, Map, Record, Unsigned, Bytes };

/// A field's descriptor. A list's has one child, a map's two.
struct FieldType {
    Tag tag{};
    std::vector<FieldType> children;
};

/// Writes into the caller's string from a position, over what is there and on past its end.
class Packer {
public:
    explicit Packer(std::string& output) : Packer(output, output.size()) {}
    Packer(std::string& output, size_t position) : output_(&output), position_(position) {}

    /// What `write` gives to a Packer. It runs twice, first only to measure, so that the result is allocated once.
    static std::string collect(const auto& write) {
        Packer counter;
        write(counter);
        std::string bytes;
        bytes.reserve(counter.position());
        Packer out(bytes);
        write(out);
        return bytes;
    }

    void writeByte(uint8_t value);
    void writeTag(Tag tag) { writeByte(static_cast<uint8_t>(tag)); }
    void writeVarint(uint64_t value);
    void writeString(std::string_view bytes);
    size_t position() const { return position_; }

private:
    Packer() = default;

    /// Null while measuring.
    std::string* output_ = nullptr;
    size_t position_ = 0;
};

/// Reads in place from the caller's bytes, and throws PACKRETCODE.
class Unpacker {
public:
    /// One level of nesting, for as long as it lives. Other users write what we read, so the depth is bounded.
    class Nesting {
    public:
        explicit Nesting(Unpacker& unpacker);
        ~Nesting() { --unpacker_.depth_; }

    private:
        Unpacker& unpacker_;
    };

    explicit Unpacker(std::string_view input, size_t position = 0) : input_(input), position_(position) {}

    uint8_t readByte() {
        if (position_ >= input_.size())
            throw PACKRETCODE::BadData;
        return static_cast<uint8_t>(input_[position_++]);
    }
    bool readBool() { return readByte() != 0; }
    uint64_t readVarint();
    int64_t readInt64() { return static_cast<int64_t>(readVarint()); }
    uint32_t readCount() { return static_cast<uint32_t>(readVarint()); }
    uint32_t readListCount();
    /// A record's field count, which must be at least `required`.
    int readFieldCount(int required);
    std::string_view readString();

    FieldType readFieldType();
    /// Reads a descriptor whose tag must suit `expected`. A container's element types are not compared.
    void expectType(Tag expected) {
        // Inline for the usual case of a plain value with the expected tag: records are read field by field.
        if (position_ < input_.size() && static_cast<Tag>(input_[position_]) == expected && expected != Tag::List &&
            expected != Tag::Map) {
            ++position_;
            return;
        }
        expectOtherType(expected);
    }
    void skipValue(const FieldType& type);
    void skipField() { skipValue(readFieldType()); }
    void skipFields(int count);

    size_t position() const { return position_; }
    size_t remaining() const { return input_.size() - position_; }

private:
    std::vector<FieldType> readChildTypes(Tag tag);
    void expectOtherType(Tag expected);

    std::string_view input_;
    size_t position_;
    int depth_ = 0;
};

} // namespace Lorq
