#include "business/records/emoji.h"

#include "business/records/json_form.h"

using JSONHelper::FormOf;
using JSONHelper::JsonForm;

const JsonForm& JsonEmojiText::jsonForm() const {
    using Self = JsonEmojiText;
    static const JsonForm kForm = FormOf<Self>().writeOnly<&Self::id, &Self::content, &Self::color>();
    return kForm;
}

JsonEmojiMessage::JsonEmojiMessage(const KVNS::EmojiMessage& reaction)
    : EmojiMessage(reaction), masterId(std::to_string(reaction.masterId)), seqId(std::to_string(reaction.seqId)),
      emojiText(reaction.emojiText) {}

const JsonForm& JsonEmojiMessage::jsonForm() const {
    using Self = JsonEmojiMessage;
    static const JsonForm kForm = FormOf<Self>()
                                      .writeOnly<&Self::type, &Self::seqId, &Self::masterId, &Self::userName,
                                                 &Self::bAdd, &Self::emojiType, &Self::gifName, &Self::emojiText>();
    return kForm;
}
