#include "net/lorq/pack.h"

namespace Lorq {
namespace {

constexpr int kMaxDepth = 64;
constexpr uint32_t kMaxListCount = 0xA00000;
constexpr uint8_t kMoreGroups = 0x80;
constexpr int kGroupBits = 7;

Tag canonical(Tag tag) {
    return tag == Tag::Unsigned ? Tag::Integer : tag == Tag::Bytes ? Tag::String : tag;
}

} // namespace

void Packer::writeByte(uint8_t value) {
    if (output_ && position_ < output_->size())
        (*output_)[position_] = static_cast<char>(value);
    else if (output_)
        output_->push_back(static_cast<char>(value));
    ++position_;
}

void Packer::writeVarint(uint64_t value) {
    for (; value >= kMoreGroups; value >>= kGroupBits)
        writeByte(static_cast<uint8_t>(value | kMoreGroups));
    writeByte(static_cast<uint8_t>(value));
}

void Packer::writeString(std::string_view bytes) {
    writeVarint(bytes.size());
    if (output_)
        output_->replace(position_, bytes.size(), bytes);
    position_ += bytes.size();
}

Unpacker::Nesting::Nesting(Unpacker& unpacker) : unpacker_(unpacker) {
    if (unpacker_.depth_ == kMaxDepth)
        throw PACKRETCODE::BadData;
    ++unpacker_.depth_;
}

uint64_t Unpacker::readVarint() {
    uint64_t value = 0;
    // After the tenth group the multiplier is 0: further groups are consumed and add nothing.
    for (uint64_t multiplier = 1;; multiplier <<= kGroupBits) {
        const uint8_t byte = readByte();
        value += (byte & (kMoreGroups - 1U)) * multiplier;
        if (byte < kMoreGroups)
            return value;
    }
}

uint32_t Unpacker::readListCount() {
    const uint32_t count = readCount();
    if (count > kMaxListCount)
        throw PACKRETCODE::ListTooLong;
    return count;
}

int Unpacker::readFieldCount(int required) {
    const int count = readByte();
    if (count < required)
        throw PACKRETCODE::BadData;
    return count;
}

std::string_view Unpacker::readString() {
    const uint32_t length = readCount();
    if (length > remaining())
        throw PACKRETCODE::BadData;
    position_ += length;
    return {input_.data() + position_ - length, length};
}

FieldType Unpacker::readFieldType() {
    const auto tag = static_cast<Tag>(readByte());
    return {tag, readChildTypes(tag)};
}

std::vector<FieldType> Unpacker::readChildTypes(Tag tag) {
    if (tag != Tag::List && tag != Tag::Map)
        return {};
    const Nesting nesting(*this);
    std::vector<FieldType> children(tag == Tag::List ? 1 : 2);
    for (FieldType& child : children)
        child = readFieldType();
    return children;
}

void Unpacker::expectOtherType(Tag expected) {
    const auto tag = static_cast<Tag>(readByte());
    if (tag == Tag::List || tag == Tag::Map)
        readChildTypes(tag);
    if (canonical(tag) != canonical(expected))
        throw PACKRETCODE::WrongTag;
}

void Unpacker::skipValue(const FieldType& type) {
    switch (canonical(type.tag)) {
    case Tag::Byte:
        readByte();
        break;
    case Tag::Integer:
        readVarint();
        break;
    case Tag::String:
        readString();
        break;
    case Tag::List:
    case Tag::Map: {
        const Nesting nesting(*this);
        if (type.children.size() != (type.tag == Tag::List ? 1 : 2))
            throw PACKRETCODE::BadData;
        for (uint32_t left = readCount(); left > 0; --left) {
            for (const FieldType& child : type.children)
                skipValue(child);
        }
        break;
    }
    case Tag::Record: {
        const Nesting nesting(*this);
        skipFields(readByte());
        break;
    }
    default:
        throw PACKRETCODE::BadData;
    }
}

void Unpacker::skipFields(int count) {
    for (; count > 0; --count)
        skipField();
}

} // namespace Lorq
