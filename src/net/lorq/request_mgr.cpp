#include "net/lorq/request_mgr.h"

#include <algorithm>
#include <ctime>

namespace Lorq {
namespace {

constexpr size_t kMaxExpiredPerScan = 100;

} // namespace

int64_t RequestMgr::add(const std::string& service, const std::string& method, std::chrono::milliseconds timeout,
                        Completion completion) {
    const std::lock_guard lock(mutex_);
    const Clock::time_point deadline = Clock::now() - extended_ + timeout;
    int64_t seqId = 0;
    do {
        seqId = static_cast<int64_t>(static_cast<uint64_t>(std::time(nullptr)) << 32 | ++counter_);
    } while (pending_.contains(seqId));
    pending_.emplace(seqId, RequestNode{service, method, deadline, std::move(completion)});
    deadlines_.emplace(deadline, seqId);
    return seqId;
}

RequestMgr::Completion RequestMgr::take(const PackageHead& head) {
    const std::lock_guard lock(mutex_);
    const auto found = pending_.find(head.seqId);
    if (found == pending_.end() || found->second.service != head.service || found->second.method != head.method)
        return {};
    return remove(head.seqId);
}

void RequestMgr::setFd(int64_t seqId, int connection) {
    std::unique_lock lock(mutex_);
    const auto found = pending_.find(seqId);
    if (found == pending_.end())
        return;
    found->second.fd = connection;
    if (connection <= lastClosedConnection_)
        fail({seqId}, kConnectionClosed, std::move(lock));
}

void RequestMgr::failByFd(int connection) {
    std::unique_lock lock(mutex_);
    lastClosedConnection_ = std::max(lastClosedConnection_, connection);
    std::vector<int64_t> lost;
    for (const auto& [seqId, request] : pending_) {
        if (request.fd != kNoConnection && request.fd <= connection)
            lost.push_back(seqId);
    }
    fail(lost, kConnectionClosed, std::move(lock));
}

bool RequestMgr::awaitsAnswerOn(int connection) {
    const std::lock_guard lock(mutex_);
    return std::ranges::any_of(pending_, [connection](const auto& request) { return request.second.fd == connection; });
}

void RequestMgr::expire(Clock::time_point now) {
    std::unique_lock lock(mutex_);
    now -= extended_;
    std::vector<int64_t> expired;
    for (const auto& [deadline, seqId] : deadlines_) {
        if (deadline >= now || expired.size() == kMaxExpiredPerScan)
            break;
        expired.push_back(seqId);
    }
    fail(expired, kTimedOut, std::move(lock));
}

void RequestMgr::extendAll(Clock::duration spent) {
    const std::lock_guard lock(mutex_);
    extended_ += spent;
}

RequestMgr::Clock::duration RequestMgr::extension() {
    const std::lock_guard lock(mutex_);
    return extended_;
}

RequestMgr::Completion RequestMgr::remove(int64_t seqId) {
    RequestNode request = std::move(pending_.extract(seqId).mapped());
    deadlines_.erase({request.deadline, seqId});
    return std::move(request.completion);
}

void RequestMgr::fail(const std::vector<int64_t>& seqIds, int code, std::unique_lock<std::mutex> lock) {
    std::vector<Completion> completions;
    completions.reserve(seqIds.size());
    for (const int64_t seqId : seqIds)
        completions.push_back(remove(seqId));
    lock.unlock();
    for (const Completion& complete : completions)
        complete({.code = code});
}

} // namespace Lorq
