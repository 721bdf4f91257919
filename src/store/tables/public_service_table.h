#pragma once

#include "store/database/table.h"
#include "store/tables/database_files.h"

namespace KVNDB {

/// A public service, or with `parentId` 0 a kind of them.
struct TqPublicService {
    int32_t id = 0;
    int32_t parentId = 0;
    std::string service;
    std::string detail;
    int32_t subCount = 0;

    using Self = TqPublicService;
    static constexpr auto kFields =
        std::tuple{&Self::id, &Self::parentId, &Self::service, &Self::detail, &Self::subCount};
};

/// Public services; the client only reads them. In kContactsFile.
class TqPublicServiceDao : public Table<TqPublicServiceDao, TqPublicService> {
public:
    TqPublicServiceDao()
        : Table({.name = "tq_public_service",
                 .declarations = {{"id", kIntegerKey}},
                 .indexes = {{"ParentIdForPubsvc", "parentId"}}}) {}

    Rows<TqPublicService> SelectByParentId(int32_t parentId) const { return SelectWhere({"parentId=?", parentId}); }
    Row<TqPublicService> SelectById(int32_t id) const { return selectFirst({"id=?", id}); }
};

} // namespace KVNDB
