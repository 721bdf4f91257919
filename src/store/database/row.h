#pragma once

// A record lists its fields in `kFields`. Each is the column of the same name, so renaming one changes the file
// format. A record may also have `afterRead()`, which is called once its fields are filled.

#include "base/field_list.h"
#include "base/member_name.h"
#include "store/database/result_set.h"
#include "store/database/schema.h"

#include <array>
#include <tuple>

namespace KVNDB {

/// Null when there is no such row.
template <class Record>
using Row = std::shared_ptr<Record>;

template <class Record>
using Rows = std::vector<Row<Record>>;

/// A record to be written, given either as a value or as a Row that is not null.
template <class Record>
class RowRef {
public:
    RowRef(const Record& record) : record_(record) {}
    RowRef(const Row<Record>& row) : record_(*row) {}

    const Record& operator*() const { return record_; }

private:
    const Record& record_;
};

namespace detail {

template <class Record, class Field>
constexpr std::string_view declarationOf(Field Record::*) {
    return std::is_same_v<Field, std::string> ? "TEXT" : "INTEGER";
}

template <class Record, size_t... Positions>
constexpr auto describeFields(std::index_sequence<Positions...>) {
    static_assert(Fields::hasFullList<Record>(), "the field list leaves out a member of the row");
    return std::array{Column{memberName<std::get<Positions>(Record::kFields)>(),
                             declarationOf(std::get<Positions>(Record::kFields))}...};
}

inline void readField(const KVNPlatform::KVNDBResultSet& cursor, int index, int32_t& field) {
    field = cursor.GetInt(index);
}
inline void readField(const KVNPlatform::KVNDBResultSet& cursor, int index, int64_t& field) {
    field = cursor.GetInt64(index);
}
inline void readField(const KVNPlatform::KVNDBResultSet& cursor, int index, bool& field) {
    field = cursor.GetBool(index);
}
inline void readField(const KVNPlatform::KVNDBResultSet& cursor, int index, std::string& field) {
    field = cursor.GetString(index);
}

} // namespace detail

template <class Record>
inline constexpr auto kColumnsOf =
    detail::describeFields<Record>(std::make_index_sequence<std::tuple_size_v<decltype(Record::kFields)>>());

/// The record's values in column order.
template <class Record>
KVNPlatform::SqlValues valuesOf(const Record& record, bool withoutFirst = false) {
    KVNPlatform::SqlValues values;
    values.reserve(kColumnsOf<Record>.size());
    const auto collect = [&](auto first, auto... others) {
        if (!withoutFirst)
            KVNPlatform::appendValues(values, record.*first);
        KVNPlatform::appendValues(values, record.*others...);
    };
    std::apply(collect, Record::kFields);
    return values;
}

/// The current row of a query that selects the record's columns in their order.
template <class Record>
Row<Record> readRow(const KVNPlatform::KVNDBResultSet& cursor) {
    auto row = std::make_shared<Record>();
    int index = 0;
    std::apply([&](auto... fields) { (detail::readField(cursor, index++, (*row).*fields), ...); }, Record::kFields);
    if constexpr (requires { row->afterRead(); })
        row->afterRead();
    return row;
}

} // namespace KVNDB
