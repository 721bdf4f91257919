#include "business/records/member_info.h"

#include "business/records/json_form.h"
#include "net/services/group_records.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

MemberInfo::MemberInfo(const KVNS::GroupMemberInfo& member)
    : userId(member.userId), userName(member.userName), nickName(member.nickName), isActivate(member.isActivate),
      isGag(member.isGag), isAdmin(member.isAdmin), role(member.role), subject(member.subject),
      isLeader(member.isLeader) {}

const JsonForm& MemberInfo::jsonForm() const {
    using Self = MemberInfo;
    static const JsonForm kForm =
        FormOf<Self>()
            .readWrite<&Self::userId, &Self::userName, &Self::isActivate, &Self::isGag, &Self::selected, &Self::disable,
                       &Self::isAdmin, &Self::isLeader, &Self::subject, &Self::role>()
            .writeOnly<&Self::nickName>()
            .readOnly<&Self::avatarUrlString, &Self::customDetail, &Self::isMyself>();
    return kForm;
}

std::vector<MemberInfo> toMemberInfos(const std::vector<KVNS::GroupMemberInfo>& members) {
    return {members.begin(), members.end()};
}
