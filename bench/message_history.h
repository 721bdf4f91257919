#pragma once

// The messages that the database benchmarks store.

#include "bench/bare_statement.h"
#include "store/tables/message_table.h"

namespace bench {

inline constexpr int kChatCount = 100;
inline constexpr size_t kBatchSize = 200;

inline std::string chatIdOf(int64_t number) {
    return "g" + std::to_string(7000000 + number % kChatCount);
}

/// Group messages in batches, spread evenly over the chats. Those from `first` on are new to the ones before.
inline std::vector<KVNDB::Rows<KVNDB::TqImMessage>> messageBatches(int count, int64_t first = 0) {
    std::vector<KVNDB::Rows<KVNDB::TqImMessage>> batches((count + kBatchSize - 1) / kBatchSize);
    for (int64_t number = first; number < first + count; ++number) {
        batches[(number - first) / kBatchSize].push_back(std::make_shared<KVNDB::TqImMessage>(
            KVNDB::TqImMessage{.msgId = 9000000000 + number,
                               .sequence = number,
                               .msgType = 1,
                               .chatId = chatIdOf(number),
                               .fromUid = std::to_string(1000 + number % 37),
                               .fromUserName = "王小明",
                               .content = "明天上午十点在三楼会议室开会, please bring report " + std::to_string(number),
                               .extendData = R"({"atList":[],"source":"desktop"})",
                               .sendTimestamp = 1700000000000 + number,
                               .isGroupMsg = true}));
    }
    return batches;
}

} // namespace bench
