#pragma once

#include "net/lorq/hooks.h"

#include <chrono>
#include <functional>
#include <mutex>
#include <set>

namespace Lorq {

struct ResponseInfo {
    int code = kNoAnswer;
    std::string payload;
    std::string errMsg;
    std::string errCode;
};

/// The requests that wait for an answer. Each leaves exactly once: answered, expired, failed with its connection,
/// or taken back.
class RequestMgr {
public:
    using Clock = std::chrono::steady_clock;
    /// Called without any lock of the table's.
    using Completion = std::function<void(ResponseInfo)>;

    /// Returns the request's sequence number.
    int64_t add(const std::string& service, const std::string& method, std::chrono::milliseconds timeout,
                Completion completion);
    /// Removes the request if number, service and method all match the head's; empty otherwise.
    Completion take(const PackageHead& head);
    /// Notes which connection carried the request, and fails it if that has closed meanwhile.
    void setFd(int64_t seqId, int connection);
    /// Fails what was written on that connection or an earlier one: connections follow one another.
    void failByFd(int connection);
    bool awaitsAnswerOn(int connection);
    /// Fails the oldest requests whose deadline has passed, a hundred at most.
    void expire(Clock::time_point now);
    /// Moves every waiting request's deadline this much later: the time that bytes of an answer kept arriving, which
    /// over a slow link can be longer than a time-out.
    void extendAll(Clock::duration spent);
    /// All that extendAll has been given so far.
    Clock::duration extension();

private:
    struct RequestNode {
        std::string service;
        std::string method;
        Clock::time_point deadline;
        Completion completion;
        /// The connection that carried it, once written.
        int fd = kNoConnection;
    };

    Completion remove(int64_t seqId);
    void fail(const std::vector<int64_t>& seqIds, int code, std::unique_lock<std::mutex> lock);

    std::mutex mutex_;
    std::map<int64_t, RequestNode> pending_;
    /// On a clock that stood still for what extendAll was given, so that moving them all keeps their order and costs
    /// nothing.
    std::set<std::pair<Clock::time_point, int64_t>> deadlines_;
    Clock::duration extended_{};
    uint32_t counter_ = 0;
    /// Connections follow one another, so all up to this one are closed.
    int lastClosedConnection_ = kNoConnection;
};

} // namespace Lorq
