#pragma once

#include "web/view/web_js_data.h"

#include <functional>
#include <unordered_map>

/// A bridge module: a table from method name to handler, which is filled before the first call and only read after it.
///
/// A handler starts on a worker, several at once, and answers through "web/bridge/calls.h", now, later or never.
/// A large module fills its table from several files, each with one function that registers a group of methods.
class KVNJSProcessModule {
public:
    using Handler = std::function<void(const KVNWebJSDataPtr&)>;

    /// `presetResult` is what a call answers unless its handler writes another result.
    explicit KVNJSProcessModule(std::string presetResult = {}) : presetResult_(std::move(presetResult)) {}
    virtual ~KVNJSProcessModule() = default;

    /// Runs the call's method. False, without an answer, when there is none of that name.
    [[nodiscard]] bool ProcessJSRequest(const KVNWebJSDataPtr& call) const;

    /// Replaces the handler of that name.
    void registerMethod(const std::string& name, Handler handler);
    /// For a handler that must run on the GUI thread as a whole.
    void registerGuiMethod(const std::string& name, Handler handler);

private:
    const std::string presetResult_;
    std::unordered_map<std::string, Handler> methods_;
};
