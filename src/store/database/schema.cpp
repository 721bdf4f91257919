#include "store/database/schema.h"

#include "base/log.h"
#include "base/strings.h"
#include "store/database/transaction.h"

using KVNPlatform::KVNDatabase;

namespace KVNDB {

std::string joinNames(std::span<const Column> columns, std::string_view separator, std::string_view suffix) {
    std::string text;
    for (const Column& column : columns)
        text.append(text.empty() ? "" : separator).append(column.name).append(suffix);
    return text;
}

Schema::Schema(TableDefinition definition, std::span<const Column> fields)
    : definition_(std::move(definition)), columns_(fields.begin(), fields.end()) {
    for (Column& column : columns_) {
        const auto declared = std::ranges::find(definition_.declarations, column.name, &Column::name);
        if (declared != definition_.declarations.end())
            column = *declared;
    }
    const auto inserted = std::span(columns_).subspan(hasAutoKey() ? 1 : 0);
    const std::vector placeholders(inserted.size(), '?');
    insertSql_ = fmt::format("INSERT INTO {} ({}) VALUES ({})", name(), joinNames(inserted, " ,"),
                             fmt::join(placeholders, " ,"));
}

bool Schema::install(const std::shared_ptr<KVNDatabase>& database) const {
    KVNPlatform::Transaction transaction(database);
    if (!transaction.isOpen())
        return false;
    if (!addMissingColumns(*database) && !create(*database, "table", createSql()))
        return false;
    for (const Index& index : definition_.indexes)
        createIfMissing(*database, index);
    return transaction.commit();
}

std::string Schema::createSql() const {
    std::vector<std::string> items;
    for (const Column& column : columns_)
        items.push_back(fmt::format("{} {}", column.name, column.declaration));
    for (const std::string_view columns : definition_.unique)
        items.push_back(fmt::format("UNIQUE({})", columns));
    return fmt::format("CREATE TABLE IF NOT EXISTS {}({})", name(), fmt::join(items, ","));
}

bool Schema::isPartOfKey(const Column& column) const {
    const auto holdsColumn = [&](std::string_view columns) {
        return std::ranges::count(splitString(columns, ","), column.name) > 0;
    };
    return column.declaration.find("PRIMARY KEY") != std::string_view::npos ||
           std::ranges::any_of(definition_.unique, holdsColumn);
}

/// False when there is no such table.
bool Schema::addMissingColumns(KVNDatabase& database) const {
    const auto probe = database.ExecQuery("SELECT * FROM " + name() + " limit 1", {});
    if (!probe)
        return false;
    // A statement that was prepared earlier learns of new columns only when it runs.
    probe->next();
    std::vector<Column> missing;
    std::ranges::copy_if(columns_, std::back_inserter(missing), [&](const Column& column) {
        return probe->ColumnIndex(column.name) < 0 && !isPartOfKey(column);
    });
    probe->Close();

    for (const Column& column : missing)
        database.Exec(fmt::format("ALTER TABLE {} ADD COLUMN {} {}", name(), column.name, column.declaration));
    return !probe->failed();
}

bool Schema::create(KVNDatabase& database, const char* kind, const std::string& sql) const {
    const bool created = database.Exec(sql).succeeded();
    if (created)
        LOG_DEBUG("create {} {} success", kind, name());
    else
        LOG_ERROR("create {} {} failed", kind, name());
    return created;
}

void Schema::createIfMissing(KVNDatabase& database, const Index& index) const {
    const auto probe = database.ExecQuery("SELECT * FROM sqlite_master where tbl_name=? and type='index' and name=?",
                                          name(), index.name);
    if (!probe || !probe->next())
        create(database, "index", fmt::format("CREATE INDEX {} ON {}({})", index.name, name(), index.columns));
}

} // namespace KVNDB
