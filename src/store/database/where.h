#pragma once

#include "store/database/sql_value.h"

namespace KVNDB {

/// The value for the "?" of "in (?)". A statement takes only 999 values, so the list is quoted and written into the
/// text. An empty one matches nothing.
class InList {
public:
    /// From any range of integers or texts.
    template <class Range>
    explicit InList(const Range& items) {
        for (const auto& item : items) {
            if (!sql_.empty())
                sql_ += ',';
            add(item);
        }
    }

    const std::string& sql() const { return sql_; }

private:
    void add(int64_t number);
    void add(const std::string& text);
    void add(const QString& text) { add(text.toStdString()); }

    std::string sql_;
};

/// The value for "like ? escape '\\'" that finds the keyword anywhere, taking its "%" and "_" literally.
KVNPlatform::KVNVariant_IData containing(std::string_view keyword);

/// What follows WHERE, order and limit included: a literal and one value for each "?". An empty one means every row.
///
///     SelectWhere({"chatId=? order by msgId desc limit ?", chatId, count});
///     SelectWhere({"orgId=? and deptId in (?)", orgId, InList(deptIds)});
///     SelectWhere({"chatName like ? escape '\\'", containing(keyword)});
class Where {
public:
    Where() = default;

    template <class... Values>
    Where(KVNPlatform::SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        append(sql, values...);
    }

    /// Continues the text as it stands, so the literal brings its own " and ".
    template <class... Values>
    Where& append(KVNPlatform::SqlLiteral<sizeof...(Values)> sql, const Values&... values) {
        std::string_view rest = sql.text();
        ((copyUpToPlaceholder(rest), add(values)), ...);
        sql_ += rest;
        return *this;
    }
    Where& append(const Where& more);

    /// " WHERE " and the text, or nothing.
    std::string clause() const { return sql_.empty() ? std::string() : " WHERE " + sql_; }
    const KVNPlatform::SqlValues& values() const { return values_; }

private:
    void copyUpToPlaceholder(std::string_view& rest);
    void add(const InList& list) { sql_ += list.sql(); }

    template <KVNPlatform::SqlBindable Value>
    void add(const Value& value) {
        sql_ += '?';
        values_.push_back(KVNPlatform::MakeVariantData(value));
    }

    std::string sql_;
    KVNPlatform::SqlValues values_;
};

} // namespace KVNDB
