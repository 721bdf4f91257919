// The service records: every record that the server or a peer sends, read as a whole payload (a message's content,
// a notice), and the answers of the methods whose results hold most of them.
// Input: a byte that picks the record or the method, then the payload.

#include "tests/fuzz/fuzz.h"

#include "net/services/chat_records.h"
#include "net/services/collect.h"
#include "net/services/directory.h"
#include "net/services/file_services.h"
#include "net/services/group_chat.h"
#include "net/services/group_notices.h"
#include "net/services/login.h"
#include "net/services/single_chat.h"

using namespace KVNS;

namespace {

using Records =
    std::tuple<ChatMsgBody, ReadReceiptBody, FileNoticeBody, RevokeMsgBody, ChatOptionBody, EmojiText, EmojiMessage,
               EmojiRecord, SingleMsgRecord, GroupMsgInfo, MsgAckItem, ReadAckInfo, GroupUnreadInfo, ChatRecord,
               DelMsgData, OrgUserInfo, DeptInfo, OrgBaseInfo, OrgInfo, OrgConfigInfo, DeptUsers, OrgLogoResult,
               OrgUserHit, IdNamePair, OrgSearchResult, RemindSetting, UserAttentionInfo, GroupMemberInfo,
               GroupRenewInfo, GroupBaseInfo, JoinGroupApplyInfo, GroupAPPInfo, CreateGroupMsg, ModifyGroupNameMsg,
               ModifyGroupAvatarMsg, ModifyGroupInfoStrMsg, AddGroupMemberMsg, KickoutMemberMsg, OptGroupMsg,
               QuitGroupMsg, DestroyGroupMsg, UnactivatedMemberMsg, GroupMemberMsg, ModifyGroupInfoBoolMsg,
               JoinGroupMsg, ModifyGroupInfoMsg, OptBatchGroupMsg, ModifyGroupTypeMsg, GroupStickMsgRecord,
               GroupStickCancelMsg, GroupAdminOptMsg, ModifyMembersName, GroupTeacherSubject, BatchModSubjectMsg,
               UploadFileInfo, ReadyUploadResult, CloudDirInfo, CloudFileInfo, IMLoginDeviceInfo, IdValuePair,
               LogoutInfo, LoginStruct, CollectInfo, ProcessingInfo>;
constexpr size_t kRecords = std::tuple_size_v<Records>;

template <class T>
std::string packed(const T& value) {
    return Lorq::Packer::collect([&](Lorq::Packer& out) { Lorq::writeField(out, value); });
}

template <class R>
void checkRecord(std::string_view payload) {
    const std::optional<R> record = Lorq::unpack<R>(payload);
    if (!record)
        return;
    const std::string once = Lorq::pack(*record);
    const std::optional<R> again = Lorq::unpack<R>(once);
    fuzz::require(again.has_value(), "a written record can be read");
    fuzz::require(Lorq::pack(*again) == once, "a record that was read writes back the same");
}

template <size_t... kIndex>
void checkRecordAt(size_t index, std::string_view payload, std::index_sequence<kIndex...>) {
    ((index == kIndex ? checkRecord<std::tuple_element_t<kIndex, Records>>(payload) : void()), ...);
}

/// Reads an answer into fresh results, and has each result write and read back the same.
template <auto& kMethod>
void checkAnswer(std::string_view answer) {
    [&]<Lorq::ServiceName kService, class... Parameters>(const Lorq::RemoteMethod<kService, int(Parameters...)>&) {
        std::tuple<std::remove_cvref_t<Parameters>...> values;
        std::apply([&](auto&... all) { (void)kMethod.readAnswer(answer, all...); }, values);
        const auto rewrites = [](const auto& result) {
            std::remove_cvref_t<decltype(result)> again{};
            const std::string once = packed(result);
            Lorq::Unpacker in(once);
            Lorq::readField(in, again);
            return in.remaining() == 0 && packed(again) == once;
        };
        std::apply([&](const auto&... all) { fuzz::require((rewrites(all) && ...), "results write back the same"); },
                   values);
    }
    (kMethod);
}

struct Answer {
    const char* service;
    const char* method;
    void (*check)(std::string_view answer);
};

template <auto& kMethod>
constexpr Answer answerOf() {
    return {std::remove_cvref_t<decltype(kMethod)>::kService, kMethod.name, &checkAnswer<kMethod>};
}

constexpr Answer kAnswers[] = {
    answerOf<SingleChatClient::sendMsg>(),        answerOf<GroupChatClient::sendMsg>(),
    answerOf<GroupChatClient::getGroupMsg>(),     answerOf<GroupChatClient::getGroupInfo>(),
    answerOf<GroupChatClient::getJoinedGroups>(), answerOf<GroupChatClient::getUserOfflineUnreadData>(),
    answerOf<GroupChatClient::getEmojiRecord>(),  answerOf<GroupChatClient::createGroup>(),
    answerOf<OfflineMsgClient::getChatList>(),    answerOf<OfflineMsgClient::getSingleMsg>(),
    answerOf<OfflineMsgClient::checkDelData>(),   answerOf<OnlineSrvClient::getSingleMsg>(),
    answerOf<ContactsClient::checkVer>(),         answerOf<ContactsClient::getUsersSegment>(),
    answerOf<ContactsClient::getOrgInfo>(),       answerOf<IMLoginClient::uidTokenLoginAi>(),
    answerOf<CloudDiskClient::getUserData>(),     answerOf<CollectClient::getData>(),
};
constexpr size_t kAnswerCount = std::size(kAnswers);

} // namespace

void fuzz::run(std::string_view input) {
    if (input.empty())
        return;
    const size_t choice = static_cast<uint8_t>(input.front()) % (kRecords + kAnswerCount);
    const std::string_view payload = input.substr(1);
    if (choice < kRecords)
        checkRecordAt(choice, payload, std::make_index_sequence<kRecords>());
    else
        kAnswers[choice - kRecords].check(payload);
}

std::vector<std::string> fuzz::seeds() {
    std::vector<std::string> seeds;
    // Every record as our writer makes it, with the values it starts with.
    [&]<class... R>(std::tuple<R...>) {
        size_t index = 0;
        ((seeds.push_back(static_cast<char>(index++) + Lorq::pack(R{}))), ...);
    }(Records());
    for (const nlohmann::json& vector : wireVectorCases("content_records")) {
        for (size_t index = 0; index < kRecords; ++index)
            seeds.push_back(static_cast<char>(index) + bytesOf(vector.at("hex")));
    }
    for (const char* group : {"answer_results", "calls"}) {
        for (const nlohmann::json& vector : wireVectorCases(group)) {
            const std::string answer =
                bytesOf(vector.contains("answer_hex") ? vector.at("answer_hex") : vector.at("hex"));
            for (size_t index = 0; index < kAnswerCount; ++index) {
                if (vector.at("service") == kAnswers[index].service && vector.at("method") == kAnswers[index].method)
                    seeds.push_back(static_cast<char>(kRecords + index) + answer);
            }
        }
    }
    return seeds;
}
