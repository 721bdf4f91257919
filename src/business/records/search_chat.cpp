#include "business/records/search_chat.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

const JsonForm& TQUISearchChat::jsonForm() const {
    using Self = TQUISearchChat;
    static const JsonForm kForm = FormOf<Self>()
                                      .writeOnly<&Self::chatId, &Self::chatName, &Self::groupId, &Self::groupAvatarUrl,
                                                 &Self::groupType, &Self::matchedMsgCount, &Self::deptId,
                                                 &Self::avatarUser, &Self::messageList, &Self::messageContentList>();
    return kForm;
}
