#pragma once

#include <functional>
#include <mutex>
#include <utility>

namespace os {

/// A desktop facility that is called like a function, and that a test can put something else in place of.
template <class Signature>
class Replaceable;

template <class Result, class... Arguments>
class Replaceable<Result(Arguments...)> {
public:
    using Function = std::function<Result(Arguments...)>;

    explicit Replaceable(Function function) : function_(std::move(function)) {}

    Result operator()(Arguments... arguments) const { return current()(std::forward<Arguments>(arguments)...); }

    void replace(Function function) {
        const std::lock_guard lock(mutex_);
        function_ = std::move(function);
    }

private:
    Function current() const {
        const std::lock_guard lock(mutex_);
        return function_;
    }

    mutable std::mutex mutex_;
    Function function_;
};

} // namespace os
