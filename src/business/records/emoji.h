#pragma once

#include "business/records/json_record.h"
#include "net/services/chat_records.h"

/// The text of a reaction.
struct JsonEmojiText : KVNS::EmojiText, JSONHelper::Json_SerializeBase {
    JsonEmojiText() = default;
    explicit JsonEmojiText(const KVNS::EmojiText& text) : EmojiText(text) {}
    const JSONHelper::JsonForm& jsonForm() const override;
};

/// A reaction as the pages see it.
struct JsonEmojiMessage : KVNS::EmojiMessage, JSONHelper::Json_SerializeBase {
    JsonEmojiMessage() = default;
    explicit JsonEmojiMessage(const KVNS::EmojiMessage& reaction);
    const JSONHelper::JsonForm& jsonForm() const override;

    // These hide the service record's fields: the pages get the ids as decimal text.
    std::string masterId;
    std::string seqId;
    JsonEmojiText emojiText;
};
