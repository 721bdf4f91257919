#include "business/contacts/search_indexes.h"

#include "base/task_pool.h"
#include "business/session/login_biz.h"
#include "store/settings/config_biz.h"
#include "store/tables/department_table.h"

using namespace KVNDB;
using KVNPlatform::OBSearch;

namespace {

// From this many items on, it pays to hold the whole index in memory while they are added.
constexpr size_t kLargeBuild = 500;

constexpr std::array kIndexedFields{&TqOrgUser::mobile,
                                    &TqOrgUser::title,
                                    &TqOrgUser::name,
                                    &TqOrgUser::pinyin,
                                    &TqOrgUser::email,
                                    &TqOrgUser::homePhone,
                                    &TqOrgUser::personalCellPhone,
                                    &TqOrgUser::shortNum,
                                    &TqOrgUser::shortNum2,
                                    &TqOrgUser::workPhone,
                                    &TqOrgUser::workPhone2,
                                    &TqOrgUser::virtualCellPhone,
                                    &TqOrgUser::virtualCode,
                                    &TqOrgUser::fax,
                                    &TqOrgUser::shortPinyin,
                                    &TqOrgUser::customField};

OBSearch& engine() {
    return *OBSearch::GetInstance();
}

CConfigBiz& settings() {
    return *CUserConfigBiz::instance();
}

} // namespace

std::string SearchIndexes::GetOrgUserSearchKey(int64_t orgId) const {
    return user_->indexKey("Users_" + std::to_string(orgId));
}

std::string SearchIndexes::GetSearchBuildingFlagKey(int64_t orgId) {
    return "kUserKeyInContactSearchBuilding_" + std::to_string(orgId);
}

std::string SearchIndexes::GetOrgUserSearchText(const TqOrgUser& member) {
    std::string text;
    for (const auto field : kIndexedFields) {
        if (!(member.*field).empty())
            text.append(member.*field) += '|';
    }
    return text;
}

bool SearchIndexes::beginBuild(int64_t orgId) const {
    bool wasSet = false;
    user_->whileSignedIn([&] {
        ++user_->openIndexBuilds[orgId];
        wasSet = settings().getBool(GetSearchBuildingFlagKey(orgId));
        settings().setBool(GetSearchBuildingFlagKey(orgId), true);
    });
    return wasSet;
}

void SearchIndexes::addMembers(int64_t orgId, Items items) const {
    const bool large = items.size() >= kLargeBuild;
    engine().AsyncBatchAddEntrys(GetOrgUserSearchKey(orgId), std::move(items), large, false);
}

void SearchIndexes::BuildOrgUserSearchIndex(int64_t orgId) const {
    engine().RemoveEntry(GetOrgUserSearchKey(orgId));
    Items items;
    user_->whileSignedIn([&] {
        for (const auto& member : TqOrgUserDao::instance()->SelectWhere({"orgId=?", orgId}))
            items.push_back({member->id, GetOrgUserSearchText(*member)});
    });
    addMembers(orgId, std::move(items));
}

void SearchIndexes::finishBuild(int64_t orgId, std::function<void()> afterwards) const {
    const auto finish = [user = user_, orgId, afterwards = std::move(afterwards)] {
        const bool signedIn = user->whileSignedIn([&] {
            if (--user->openIndexBuilds[orgId] == 0)
                settings().setBool(GetSearchBuildingFlagKey(orgId), false);
        });
        if (signedIn && afterwards)
            afterwards();
    };
    // Off the engine's queue, because what follows may start a build, which waits for that queue.
    engine().AsyncSaveEntryWithCallback(GetOrgUserSearchKey(orgId),
                                        [finish] { ZRPlatform::ZRTaskPool::instance()->runInThreadPool(finish); });
}

void SearchIndexes::RebuildOrgUserSearchIndex(int64_t orgId) const {
    beginBuild(orgId);
    if (user_->isSignedIn())
        BuildOrgUserSearchIndex(orgId);
    finishBuild(orgId);
}

void SearchIndexes::ResumeOrgUserSearchIndexBuilds() const {
    for (const int64_t orgId : CLoginBiz::instance()->GetOrgIds()) {
        bool abandoned = false;
        user_->whileSignedIn([&] {
            abandoned = user_->openIndexBuilds[orgId] == 0 && settings().getBool(GetSearchBuildingFlagKey(orgId));
        });
        if (abandoned)
            RebuildOrgUserSearchIndex(orgId);
    }
}

void SearchIndexes::repairMemberIndexes() const {
    for (const int64_t orgId : CLoginBiz::instance()->GetOrgIds()) {
        if (!OBSearch::checkEntry(GetOrgUserSearchKey(orgId)))
            RebuildOrgUserSearchIndex(orgId);
    }
    ResumeOrgUserSearchIndexBuilds();
}

void SearchIndexes::RebuildDepartmentSearchIndex() const {
    Items items;
    const bool signedIn = user_->whileSignedIn([&] {
        for (const auto& department : TqDepartmentDao::instance()->SelectDeptIdNameWhere({}))
            items.push_back({department->id, department->deptName});
    });
    if (!signedIn)
        return;
    const std::string key = user_->indexKey("Departments");
    // Other builds may hold the engine's queue for long, and the synchronisation need not wait for them: the new
    // build is queued behind the removal all the same.
    engine().AsyncRemoveEntry(key);
    engine().AsyncBatchAddEntrys(key, std::move(items), false, true);
}
