#pragma once

// The services about people: the directory, friends, special attention and the search on the server.

#include "net/lorq/remote_method.h"
#include "net/services/directory_records.h"

struct ContactsClient : Lorq::Service<ContactsClient, "Contacts"> {
    using ByOrg = std::map<int64_t, int64_t>;

    static constexpr Method<int(int32_t appType, const ByOrg& spare1, const ByOrg& spare2, ByOrg& versions,
                                ByOrg& spare3, ByOrg& activeOrgs, std::map<int64_t, KVNS::OrgConfigInfo>& configs)>
        checkVer{"checkVer", {.autoLogin = false}};
    static constexpr Method<int(int64_t orgId, KVNS::OrgBaseInfo& org)> getOrgBaseInfo{"getOrgBaseInfo"};
    static constexpr Method<int(int64_t orgId, KVNS::OrgInfo& org)> getOrgInfo{"getOrgInfo"};
    static constexpr Method<int(const std::string& mobile, int64_t orgId, std::vector<KVNS::DeptInfo>& departments,
                                int32_t& rootVersion)>
        getDepts{"getDepts", {.required = 1}};
    static constexpr Method<int(const std::string& mobile, int64_t orgId, int32_t offset, int32_t count,
                                Lorq::Defaulted<int64_t, -1> deptId, std::vector<KVNS::OrgUserInfo>& members,
                                bool& end)>
        getUsersSegment{"getUsersSegment", {.always = 4, .required = 1}};
    static constexpr Method<int(int64_t orgId, int64_t knownVersion, std::vector<std::string>& uids, int32_t& version)>
        getOrgActiveUser{"getOrgActiveUser"};
};

struct EntSrvClient : Lorq::Service<EntSrvClient, "EntSrv"> {
    static constexpr Method<int(const std::vector<int64_t>& orgIds, KVNS::OrgLogoResult& spare,
                                std::map<int64_t, std::string>& logos)>
        getOrgLogo{"getOrgLogo", {.timeoutMs = 5000}};
};

struct FriendCenterClient : Lorq::Service<FriendCenterClient, "FriendCenter"> {
    static constexpr Method<int(const std::string& uid, const std::string& noteName, int64_t& spare)>
        modifyFriendNoteName{"modifyFriendNoteName"};
    static constexpr Method<int(const std::string& uid, const std::string& orgLabel, int64_t& spare)>
        modifyFriendOrgLabel{"modifyFriendOrgLabel"};
    static constexpr Method<int(const std::vector<std::string>& uids)> readRequestList{"readRequestList"};
    static constexpr Method<int(const std::string& uid, int64_t& spare)> removeFriend{"removeFriend"};
};

struct DepartmentGroupCenterClient : Lorq::Service<DepartmentGroupCenterClient, "DepartmentGroupCenter"> {
    static constexpr Method<int(int64_t orgId, int64_t deptId, int64_t& spare)> delDepartmentGroup{
        "delDepartmentGroup"};
};

struct UserAttentionClient : Lorq::Service<UserAttentionClient, "UserAttention"> {
    static constexpr Lorq::MethodRules kQuick{.timeoutMs = 5000};

    static constexpr Method<int(const std::string& ownUid, const KVNS::UserAttentionInfo& entry, bool& success,
                                int64_t& version)>
        add{"add", kQuick};
    static constexpr Method<int(const std::string& ownUid, const std::string& uid, int64_t& version)> del{"del",
                                                                                                          kQuick};
    static constexpr Method<int(const std::string& ownUid, int64_t knownVersion, int64_t& version,
                                std::vector<KVNS::UserAttentionInfo>& entries)>
        getData{"getData", kQuick};
};

struct WebSearchClient : Lorq::Service<WebSearchClient, "WebSearch"> {
    static constexpr Method<int(int64_t orgId, const std::vector<int64_t>& scope, const std::string& keyword,
                                int32_t count, std::vector<KVNS::OrgSearchResult>& results)>
        searchGroupUserList{"searchGroupUserList"};
};
