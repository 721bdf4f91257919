#include "business/message/groups/group_index.h"

#include "base/strings.h"
#include "base/user_paths.h"
#include "business/message/groups/group_basics.h"
#include "store/searchengine/ob_search.h"

using KVNPlatform::OBEntryNode;

namespace groups {
namespace {

int64_t groupNodeId(int64_t groupId) {
    return groupId << 1;
}

void addAndSave(std::vector<OBEntryNode> nodes) {
    if (nodes.empty())
        return;
    withRows([&] {
        KVNPlatform::OBSearch::GetInstance()->AsyncBatchAddEntrys(groupIndexKey(), std::move(nodes), false, true);
    });
}

} // namespace

std::string groupIndexKey() {
    return UserPathHelper::instance()->userSubDir(CIMMessageBiz::GetCurrentUid(), "Groups");
}

std::string BuildGroupSearchText(const KVNDB::TqGroup& group) {
    std::string text;
    for (const std::string& name : {group.groupName, group.groupRemark}) {
        if (!name.empty())
            text += normalizeKeyword(name) + '|';
    }
    return text;
}

void indexGroups(const KVNDB::Rows<KVNDB::TqGroup>& rows) {
    std::vector<OBEntryNode> nodes;
    for (const auto& row : rows) {
        if (!isSecretGroupType(row->type))
            nodes.push_back({groupNodeId(row->groupId), BuildGroupSearchText(*row)});
    }
    addAndSave(std::move(nodes));
}

void indexGroupName(int64_t groupId, const std::string& name) {
    if (!isSecretGroup(groupId))
        addAndSave({{groupNodeId(groupId), name}});
}

void indexMembers(const KVNDB::Rows<KVNDB::TqGroupMember>& rows) {
    if (rows.empty() || isSecretGroup(rows.front()->groupId))
        return;
    std::vector<OBEntryNode> nodes;
    for (const auto& row : rows) {
        if (row->id > 0)
            nodes.push_back({2 * row->id + 1, row->userName});
    }
    addAndSave(std::move(nodes));
}

void RebuildGroupSearchEntry() {
    indexGroups(groupTable().SelectWhere({}));
}

} // namespace groups
