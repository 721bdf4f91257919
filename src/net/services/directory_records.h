#pragma once

// Organisations, departments and members. Fields named "spare" are the server's; the client only keeps their place.

#include "net/lorq/codec.h"

namespace KVNS {

/// A member, as placed in one department.
struct OrgUserInfo {
    int64_t uid = 0;
    int64_t deptId = 0;
    int32_t sequence = 0;
    std::string mobile;
    std::string title;
    std::string name;
    std::string pinyin;
    uint8_t sex = 0;
    std::string email;
    std::string homePhone;
    std::string personalCellPhone;
    std::string shortNum;
    std::string shortNum2;
    std::string workPhone;
    std::string workPhone2;
    std::string virtualCellPhone;
    bool spare1 = false;
    std::string remark;
    std::string departmentIds;
    std::string virtualCode;
    std::string fax;
    std::string shortPinyin;
    std::string customField;
    std::string spare2;
    std::string spare3;
    int64_t spare4 = 0;
    bool activated = false;
    int32_t industryType = 0;
    std::string jobCode;
    std::string customCode;

    static constexpr int kRequired = 17;
    using Self = OrgUserInfo;
    static constexpr auto kFields = std::tuple{&Self::uid,
                                               &Self::deptId,
                                               &Self::sequence,
                                               &Self::mobile,
                                               &Self::title,
                                               &Self::name,
                                               &Self::pinyin,
                                               &Self::sex,
                                               &Self::email,
                                               &Self::homePhone,
                                               &Self::personalCellPhone,
                                               &Self::shortNum,
                                               &Self::shortNum2,
                                               &Self::workPhone,
                                               &Self::workPhone2,
                                               &Self::virtualCellPhone,
                                               &Self::spare1,
                                               &Self::remark,
                                               &Self::departmentIds,
                                               &Self::virtualCode,
                                               &Self::fax,
                                               &Self::shortPinyin,
                                               &Self::customField,
                                               &Self::spare2,
                                               &Self::spare3,
                                               &Self::spare4,
                                               &Self::activated,
                                               &Self::industryType,
                                               &Self::jobCode,
                                               &Self::customCode};
};

struct DeptInfo {
    int64_t deptId = 0;
    std::string deptName;
    std::string desc;
    /// 0 is the organisation's root.
    int64_t parentDeptId = 0;
    int32_t sequence = 0;
    std::string parentIds;
    int64_t usersCount = 0;
    int64_t version = 0;
    std::string spare;
    int32_t industryType = 0;

    static constexpr int kRequired = 7;
    using Self = DeptInfo;
    static constexpr auto kFields =
        std::tuple{&Self::deptId,    &Self::deptName,   &Self::desc,    &Self::parentDeptId, &Self::sequence,
                   &Self::parentIds, &Self::usersCount, &Self::version, &Self::spare,        &Self::industryType};
};

struct OrgBaseInfo {
    int64_t orgId = 0;
    std::string orgName;
    std::string customerManager;
    std::string customerManagerPhone;
    std::string avatarPrefix;
    int64_t spare1 = 0;
    bool isAuth = false;
    std::string address;
    std::string spare2;
    int32_t spare3 = 0;

    static constexpr int kRequired = 5;
    using Self = OrgBaseInfo;
    static constexpr auto kFields =
        std::tuple{&Self::orgId,        &Self::orgName, &Self::customerManager, &Self::customerManagerPhone,
                   &Self::avatarPrefix, &Self::spare1,  &Self::isAuth,          &Self::address,
                   &Self::spare2,       &Self::spare3};
};

struct OrgInfo {
    int64_t orgId = 0;
    std::string orgName;
    std::string customerManager;
    std::string customerManagerPhone;
    std::string avatarPrefix;
    std::vector<DeptInfo> departments;
    std::vector<OrgUserInfo> members;
    int64_t contactsVersion = 0;
    int64_t spare1 = 0;
    bool isAuth = false;
    std::string address;
    std::string spare2;
    bool editable = false;
    int32_t spare3 = 0;

    static constexpr int kRequired = 7;
    using Self = OrgInfo;
    static constexpr auto kFields =
        std::tuple{&Self::orgId,        &Self::orgName,     &Self::customerManager, &Self::customerManagerPhone,
                   &Self::avatarPrefix, &Self::departments, &Self::members,         &Self::contactsVersion,
                   &Self::spare1,       &Self::isAuth,      &Self::address,         &Self::spare2,
                   &Self::editable,     &Self::spare3};
};

struct OrgConfigInfo {
    int32_t spare1 = 0;
    bool spare2 = false;
    std::string spare3;
    std::vector<int64_t> spare4;
    int64_t spare5 = 0;
    int32_t spare6 = 0;

    static constexpr int kRequired = 1;
    using Self = OrgConfigInfo;
    static constexpr auto kFields =
        std::tuple{&Self::spare1, &Self::spare2, &Self::spare3, &Self::spare4, &Self::spare5, &Self::spare6};
};

struct DeptUsers {
    int64_t spare1 = 0;
    int64_t spare2 = 0;
    std::vector<OrgUserInfo> members;

    static constexpr int kRequired = 3;
    static constexpr auto kFields = std::tuple{&DeptUsers::spare1, &DeptUsers::spare2, &DeptUsers::members};
};

struct OrgLogoResult {
    bool spare1 = false;
    std::string spare2;
    int64_t spare3 = 0;

    static constexpr int kRequired = 3;
    static constexpr auto kFields = std::tuple{&OrgLogoResult::spare1, &OrgLogoResult::spare2, &OrgLogoResult::spare3};
};

struct OrgUserHit {
    int64_t uid = 0;
    std::string name;
    std::string mobile;
    std::string deptName;

    static constexpr int kRequired = 4;
    static constexpr auto kFields =
        std::tuple{&OrgUserHit::uid, &OrgUserHit::name, &OrgUserHit::mobile, &OrgUserHit::deptName};
};

struct IdNamePair {
    int64_t id = 0;
    std::string name;

    static constexpr int kRequired = 2;
    static constexpr auto kFields = std::tuple{&IdNamePair::id, &IdNamePair::name};
};

struct OrgSearchResult {
    int64_t orgId = 0;
    std::string spare1;
    std::vector<OrgUserHit> hits;
    std::vector<IdNamePair> spare2;

    static constexpr int kRequired = 4;
    static constexpr auto kFields =
        std::tuple{&OrgSearchResult::orgId, &OrgSearchResult::spare1, &OrgSearchResult::hits, &OrgSearchResult::spare2};
};

struct RemindSetting {
    bool fullScreenRemind = true;
    bool isSmsRemind = true;
    std::set<int32_t> remindScopeSet;

    static constexpr int kRequired = 0;
    static constexpr auto kFields =
        std::tuple{&RemindSetting::fullScreenRemind, &RemindSetting::isSmsRemind, &RemindSetting::remindScopeSet};
    static constexpr bool kMayBeCutOff = true;
};

struct UserAttentionInfo {
    std::string uid;
    std::string name;
    bool isRemind = false;
    RemindSetting remindSetting;

    static constexpr int kRequired = 2;
    static constexpr int kAlways = Lorq::kAllFields;
    static constexpr auto kFields = std::tuple{&UserAttentionInfo::uid, &UserAttentionInfo::name,
                                               &UserAttentionInfo::isRemind, &UserAttentionInfo::remindSetting};
};

} // namespace KVNS
