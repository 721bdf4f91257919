#pragma once

#include "net/lorq/remote_method.h"

namespace KVNS {

/// A favourite: one message, or several as one item.
struct CollectInfo {
    std::string sourceId;
    std::string sourceName;
    std::string cid;
    int64_t collectTime = 0;
    int32_t type = 0;
    /// JSON.
    std::string content;
    /// 1 when the source is a group.
    int32_t sourceKind = 0;

    static constexpr int kRequired = 6;
    using Self = CollectInfo;
    static constexpr auto kFields = std::tuple{&Self::sourceId, &Self::sourceName, &Self::cid,       &Self::collectTime,
                                               &Self::type,     &Self::content,    &Self::sourceKind};
};

/// A message to be dealt with later.
struct ProcessingInfo {
    int64_t msgId = 0;
    int64_t spare = 0;
    /// JSON.
    std::string content;

    static constexpr int kRequired = 3;
    static constexpr auto kFields =
        std::tuple{&ProcessingInfo::msgId, &ProcessingInfo::spare, &ProcessingInfo::content};
};

} // namespace KVNS

struct CollectClient : Lorq::Service<CollectClient, "Collect"> {
    static constexpr Method<int(const KVNS::CollectInfo& item)> addInfo{"addInfo"};
    static constexpr Method<int(const std::string& cid)> delInfo{"delInfo"};
    static constexpr Method<int(int64_t start, int64_t count, std::vector<KVNS::CollectInfo>& items, bool& end)>
        getData{"getData"};

    static constexpr Method<int(const KVNS::ProcessingInfo& item)> addProcessingInfo{"addProcessingInfo"};
    static constexpr Method<int(const std::vector<int64_t>& msgIds)> deleteProcessingInfo{"deleteProcessingInfo"};
    static constexpr Method<int(std::vector<KVNS::ProcessingInfo>& items)> getProcessingList{"getProcessingList"};
};
