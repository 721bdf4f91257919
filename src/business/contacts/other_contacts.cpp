// CContactsBiz: friends, public services, and searching them.

#include "base/strings.h"
#include "business/contacts/contacts_biz.h"
#include "business/contacts/search_indexes.h"

using namespace KVNDB;
using KVNPlatform::OBSearch;

namespace {

template <class Record, class Table>
std::vector<Record> recordsOf(const Rows<Table>& rows) {
    return std::vector<Record>(rows.begin(), rows.end());
}

} // namespace

std::vector<TQUIFriendInfo> CContactsBiz::GetFriends() const {
    return recordsOf<TQUIFriendInfo>(TqFriendDao::instance()->SelectWhere({}));
}

std::vector<TQUIFriendInfo> CContactsBiz::SearchFriends(const std::string& keyword) const {
    const std::string filtered = OBSearch::FilterKeyword(keyword);
    std::vector<TQUIFriendInfo> friends;
    for (const auto& row :
         TqFriendDao::instance()->SelectWhere({"searchContent like ? escape '\\'", containing(filtered)})) {
        const bool exact = toLowerString(row->name) == filtered || toLowerString(row->noteName) == filtered;
        friends.emplace(exact ? friends.begin() : friends.end(), row);
    }
    return friends;
}

std::vector<TQUIPublicServiceType> CContactsBiz::GetServiceList() const {
    return recordsOf<TQUIPublicServiceType>(TqPublicServiceDao::instance()->SelectByParentId(0));
}

std::vector<TQUIPublicServiceNumber> CContactsBiz::GetServiceByServiceType(int32_t serviceType) const {
    return recordsOf<TQUIPublicServiceNumber>(TqPublicServiceDao::instance()->SelectByParentId(serviceType));
}

std::vector<TQUIPublicServiceNumber> CContactsBiz::SearchPublicServices(const std::string& keyword, int maxCount,
                                                                        bool* hasMore) const {
    const auto user = currentUser();
    if (!user)
        return {};
    auto search = OBSearch::GetInstance()->Search(user->indexKey("PublicService"), keyword);
    std::vector<TQUIPublicServiceNumber> services;
    std::set<int64_t> seen;
    while (search.isValid()) {
        const int64_t id = OBSearch::NextResult(search);
        *hasMore = id >= 0;
        if (id < 0 || (maxCount > 0 && std::ssize(services) == maxCount))
            break;
        const auto row = TqPublicServiceDao::instance()->SelectById(static_cast<int32_t>(id));
        // Words that a row has lost stay in the index, so the row itself has the last word.
        if (row && (row->detail + '|' + normalizeKeyword(row->service)).find(keyword) != std::string::npos &&
            seen.insert(id).second)
            services.emplace_back(row);
    }
    return services;
}

void CContactsBiz::RebuildOrgUserSearchIndex(int64_t orgId) {
    if (const auto user = currentUser())
        SearchIndexes(user).RebuildOrgUserSearchIndex(orgId);
}
