#include "tests/business/contacts/directory.h"

using test::Directory;

TEST(DirectorySync, StoresEachFieldOfAMember) {
    Directory directory(1, 1);
    KVNS::OrgUserInfo member;
    {
        const auto world = directory.world();
        sandbox::Organisation& organisation = world->organisations.at(Directory::kSecond);
        member = organisation.members[Directory::kFirstId].front();
        member.sequence = 3;
        member.mobile = "mobile";
        member.title = "title";
        member.name = "name";
        member.pinyin = "pinyin";
        // A byte above 127 is stored as the negative number that it is as a signed byte.
        member.sex = 0xFE;
        member.email = "email";
        member.homePhone = "homePhone";
        member.personalCellPhone = "personalCellPhone";
        member.shortNum = "shortNum";
        member.shortNum2 = "shortNum2";
        member.workPhone = "workPhone";
        member.workPhone2 = "workPhone2";
        member.virtualCellPhone = "virtualCellPhone";
        member.spare1 = true;
        member.remark = "remark";
        member.departmentIds = "departmentIds";
        member.virtualCode = "virtualCode";
        member.fax = "fax";
        member.shortPinyin = "shortPinyin";
        member.customField = "customField";
        member.spare2 = "spare2";
        member.spare3 = "spare3";
        member.spare4 = 4;
        member.activated = true;
        member.industryType = 9;
        member.jobCode = "jobCode";
        member.customCode = "customCode";
        organisation.place(member);
    }
    directory.synchronise();

    const auto rows = KVNDB::TqOrgUserDao::instance()->SelectWhere({"uid=?", std::to_string(member.uid)});
    ASSERT_EQ(rows.size(), 1u);
    const KVNDB::TqOrgUser& row = *rows.front();
    EXPECT_EQ(std::tie(row.orgId, row.deptId, row.sequence, row.sex, row.updateFlag, row.activated, row.notInMyOrg,
                       row.industryType, row.usn),
              std::tuple(Directory::kSecond, Directory::kFirstId, 3, -2, 1, 1, 0, 9, 0));
    const std::vector<std::string> texts{row.mobile,
                                         row.title,
                                         row.name,
                                         row.pinyin,
                                         row.email,
                                         row.homePhone,
                                         row.personalCellPhone,
                                         row.shortNum,
                                         row.shortNum2,
                                         row.workPhone,
                                         row.workPhone2,
                                         row.virtualCellPhone,
                                         row.remark,
                                         row.departmentIds,
                                         row.virtualCode,
                                         row.fax,
                                         row.shortPinyin,
                                         row.customField,
                                         row.jobCode,
                                         row.customCode};
    EXPECT_EQ(texts, (std::vector<std::string>{"mobile",
                                               "title",
                                               "name",
                                               "pinyin",
                                               "email",
                                               "homePhone",
                                               "personalCellPhone",
                                               "shortNum",
                                               "shortNum2",
                                               "workPhone",
                                               "workPhone2",
                                               "virtualCellPhone",
                                               "remark",
                                               "departmentIds",
                                               "virtualCode",
                                               "fax",
                                               "shortPinyin",
                                               "customField",
                                               "jobCode",
                                               "customCode"}));
    EXPECT_EQ(row.customDetail + row.externalId + row.externalData, "");
}
