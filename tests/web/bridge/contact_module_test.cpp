#include "business/contacts/contacts_biz.h"
#include "store/settings/config_biz.h"
#include "tests/support/bridge/test_page.h"
#include "tests/support/platform/platform.h"
#include "tests/support/test.h"

using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr int64_t kOrg = sandbox::kOrganisation;
/// Of the seven departments, the first has the last two below it. Each has two members, and the root has four.
constexpr int64_t kFirstDepartment = kOrg * 1'000'000 + 1;

std::vector<json> column(const json& rows, const char* name) {
    std::vector<json> values;
    for (const json& row : rows)
        values.push_back(row.at(name));
    return values;
}

class ContactModule : public testing::Test {
protected:
    ContactModule() {
        sandbox::generateOrganisation(*platform.world(), kOrg, 7, 14);
        CContactsBiz::instance();
        page.listen("contact.user.syncfinish");
        platform.signIn();
        page.nextEvent("contact.user.syncfinish");
    }

    json ask(const char* method, const json& params = json::object()) {
        return page.call("contact", method, params).json();
    }

    test::Platform platform;
    test::TestPage page;
};

TEST_F(ContactModule, WalksTheDirectory) {
    const json organisations = ask("getOrgList");
    EXPECT_THAT(column(organisations, "id"), ElementsAre("7001"));
    EXPECT_THAT(column(organisations, "orgType"), ElementsAre(2));

    const json root = ask("getDeptsAndUsersByOrgIdAndDeptId", {{"orgId", "7001"}});
    EXPECT_THAT(column(root["depts"], "hasChildDept"), ElementsAre(true, false, false, false, false));
    EXPECT_EQ(root["users"].size(), 4u);
    EXPECT_EQ(ask("getOrgOrDepartmentInfo", {{"orgId", kOrg}, {"deptId", kFirstDepartment}})["deptName"], "研发1部");

    const auto count = [&](const json& deptIds, bool recursive) {
        return ask("getUsersByDepartmentIds", {{"orgId", kOrg}, {"deptIds", deptIds}, {"isRecursive", recursive}})
            .size();
    };
    EXPECT_EQ(count({kFirstDepartment}, false), 2u);
    EXPECT_EQ(count({kFirstDepartment}, true), 6u);
    EXPECT_EQ(count({0}, true), 18u);
    EXPECT_EQ(count({kFirstDepartment, "7"}, false), 0u);
    // A fraction is cut, and a number that no id can be spoils the list.
    EXPECT_EQ(count({kFirstDepartment + 0.5}, false), 2u);
    EXPECT_EQ(count({kFirstDepartment, 1e300}, false), 0u);

    const auto pageSize = [&](int pageId, int pageCount) {
        return ask("getDeptUsersByOrgIdAndDeptId", {{"orgId", kOrg}, {"pageId", pageId}, {"pageCount", pageCount}})
            .at("users")
            .size();
    };
    EXPECT_EQ(pageSize(1, 3), 1u);
    EXPECT_EQ(pageSize(65536, 65536), 0u);

    EXPECT_EQ(ask("getMyDetail", {{"orgId", kOrg}})["uid"], sandbox::kEmployee);
}

TEST_F(ContactModule, UidsAreValuesAndNeverSql) {
    EXPECT_THAT(column(ask("getUserDetails", {{"uids", "'10001', 20003"}}), "name"), ElementsAre("张伟", "王磊"));
    EXPECT_THAT(column(ask("getUserDetailByUserId", {{"userId", 20003}}), "name"), ElementsAre("王磊"));
    for (const char* hostile : {"1) or (1=1", "' or ''='", "select uid from tq_org_user", "'10001') --", "%"}) {
        SCOPED_TRACE(hostile);
        EXPECT_EQ(ask("getUserDetails", {{"uids", hostile}}), json::array());
        EXPECT_EQ(ask("getUserDetailByUserId", {{"userId", hostile}}), json::array());
    }
}

TEST_F(ContactModule, ListsFollowedUsersWhileTheirVersionStands) {
    EXPECT_EQ(ask("addSpecialAttention", {{"uid", 20003}, {"name", "王磊"}})["result"], true);
    for (int time = 0; time < 2; ++time)
        EXPECT_THAT(column(ask("getSpecialAttentionList"), "uid"), ElementsAre("20003"));

    platform.rpc().failNext("del", sandbox::RpcFault::refusal(500));
    EXPECT_EQ(ask("deleteSpecialAttention", {{"uid", "20003"}}),
              json({{"data", {{"newVersion", 0}}}, {"result", false}}));
    EXPECT_EQ(ask("deleteSpecialAttention", {{"uid", "20003"}})["result"], true);
    EXPECT_EQ(ask("getSpecialAttentionList"), json::array());
}

TEST_F(ContactModule, FriendsChangeOnlyWhenTheServerAgrees) {
    auto& friends = *KVNDB::TqFriendDao::instance();
    KVNPlatform::Transaction insert(friends.GetDatabase());
    insert.run("INSERT INTO tq_friend (uid, searchContent) VALUES ('20003', 'wanglei')");
    ASSERT_TRUE(insert.commit());
    EXPECT_EQ(CContactsBiz::instance()->SearchFriends("Wang").size(), 1u);
    EXPECT_THAT(CContactsBiz::instance()->SearchFriends("w_ng"), IsEmpty());

    const auto state = [&] {
        const auto rows = friends.SelectWhere({});
        return rows.empty() ? "removed" : rows[0]->noteName + '/' + rows[0]->orgLabel;
    };
    const json params{{"userId", "20003"}, {"newNoteName", "Lei"}, {"newOrgLabel", "Design"}};
    for (const auto& [method, changed] : {std::pair{"modifyFriendNoteName", "Lei/"},
                                          {"modifyFriendOrgLabel", "Lei/Design"},
                                          {"removeFriend", "removed"}}) {
        SCOPED_TRACE(method);
        const std::string before = state();
        platform.rpc().failNext(method, sandbox::RpcFault::refusal(500));
        EXPECT_EQ(ask(method, params)["result"], false);
        EXPECT_EQ(state(), before);
        EXPECT_EQ(ask(method, params)["result"], true);
        EXPECT_EQ(state(), changed);
    }
}

TEST_F(ContactModule, RelaysStoresAndRefuses) {
    const json count{{"count", 3}, {"from", "tab"}};
    page.listen("contact.org.friendrequet.changed");
    EXPECT_EQ(ask("setUnreadFriendRequestCount", count)["result"], true);
    EXPECT_EQ(page.nextEvent("contact.org.friendrequet.changed"), count);

    ask("changeOrgnization", {{"orgId", "7001"}});
    EXPECT_EQ(CGlobalConfigBiz::instance()->getInt64("KVN_USER_LAST_SELECTED_ORGID_KEY_10002"), kOrg);

    EXPECT_EQ(page.call("contact", "getServiceByServiceType", {{"serviceType", 0}}).errMsg,
              R"(wrong param {"serviceType":0})");
}

} // namespace
