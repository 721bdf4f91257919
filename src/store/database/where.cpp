#include "store/database/where.h"

#include "base/strings.h"

namespace KVNDB {

namespace {

bool hasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

} // namespace

void InList::add(int64_t number) {
    sql_ += std::to_string(number);
}

void InList::add(const std::string& text) {
    // A NUL would end the statement, quoted or not.
    if (hasNul(text)) {
        sql_ += "CAST(x'" + QByteArray::fromStdString(text).toHex().toStdString() + "' AS TEXT)";
        return;
    }
    std::string quoted = text;
    sql_ += '\'' + replaceAll(quoted, "'", "''") + '\'';
}

KVNPlatform::KVNVariant_IData containing(std::string_view keyword) {
    // LIKE reads a pattern only up to a NUL, and would find too much. NULL finds nothing.
    if (hasNul(keyword))
        return KVNPlatform::Null_IData{};
    std::string pattern = "%";
    for (const char character : keyword) {
        if (character == '%' || character == '_' || character == '\\')
            pattern += '\\';
        pattern += character;
    }
    return pattern + '%';
}

Where& Where::append(const Where& more) {
    sql_ += more.sql_;
    values_.insert(values_.end(), more.values_.begin(), more.values_.end());
    return *this;
}

void Where::copyUpToPlaceholder(std::string_view& rest) {
    const size_t placeholder = rest.find('?');
    sql_ += rest.substr(0, placeholder);
    rest.remove_prefix(placeholder + 1);
}

} // namespace KVNDB
