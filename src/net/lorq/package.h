#pragma once

#include "net/lorq/pack.h"

#include <map>

/// The details of a remote call's failure, from the attributes of its answer.
struct LorqResult {
    int code = 0;
    std::string errCode;
    std::string errMsg;
};

namespace Lorq {

// The library's own result codes. Any other is the remote method's.
inline constexpr int kOk = 0;
inline constexpr int kTimedOut = -90001;
inline constexpr int kNotQueued = -90002;
inline constexpr int kNoService = -90003;
inline constexpr int kNoMethod = -90004;
inline constexpr int kBadPush = -90005;
inline constexpr int kBadAnswer = -90006;
inline constexpr int kNoAnswer = -90009;
inline constexpr int kConnectionClosed = -90101;

/// Whether a request that ended with this code may have reached the server all the same: it was written, or may
/// have been, and its answer never came or could not be read. False for success and for the server's own codes.
constexpr bool mayHaveArrived(int code) {
    return code == kTimedOut || code == kNoAnswer || code == kConnectionClosed || code == kBadAnswer;
}

/// What starts the body of every frame; the method's own payload follows it.
struct PackageHead {
    static constexpr uint8_t kRequest = 0;
    static constexpr uint8_t kResponse = 1;
    /// Whatever is not a response counts as a push.
    static constexpr uint8_t kPush = 2;

    std::string service;
    std::string method;
    uint8_t callType = kPush;
    int64_t seqId = 0;
    std::map<std::string, std::string> attributes;

    static constexpr int kRequired = 1;
    static constexpr auto kFields = std::tuple{&PackageHead::service, &PackageHead::method, &PackageHead::callType,
                                               &PackageHead::seqId, &PackageHead::attributes};
};

void packHead(Packer& out, const PackageHead& head);
PackageHead unpackHead(Unpacker& in);

/// The head, then the payload.
std::string makeBody(const PackageHead& head, std::string_view payload);

} // namespace Lorq
