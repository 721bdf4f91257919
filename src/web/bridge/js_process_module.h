#pragma once

#include "web/view/web_js_data.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <unordered_map>

namespace bridge {
class Params;
}

/// A bridge module: a table from method name to handler, which is filled before the first call and only read after it.
///
/// A handler starts on a worker, several at once, and answers through "web/bridge/calls.h", now, later or never.
/// A large module fills its table from several files, each with one function that registers a group of methods.
class KVNJSProcessModule {
public:
    using Handler = std::function<void(const KVNWebJSDataPtr&)>;
    using CallMethod = std::function<void(const bridge::Params&, KVNWebJSData&)>;

    /// A method that gives its result as a value, or as finished text.
    template <class Result>
    struct Method {
        const char* name;
        Result (*run)(const bridge::Params& params);
    };

    /// `presetResult` is what a call answers unless its handler writes another result.
    explicit KVNJSProcessModule(std::string presetResult = {}) : presetResult_(std::move(presetResult)) {}
    virtual ~KVNJSProcessModule() = default;

    /// Runs the call's method. False, without an answer, when there is none of that name.
    [[nodiscard]] bool ProcessJSRequest(const KVNWebJSDataPtr& call) const;

    /// The same for every module: the dispatcher knows a module only by the name it was registered under.
    virtual std::string moduleName() const { return "base module"; }

    /// Replaces the handler of that name.
    void registerMethod(const std::string& name, Handler handler);
    /// For a handler that must run on the GUI thread as a whole.
    void registerGuiMethod(const std::string& name, Handler handler);

    // Methods that are answered as soon as they return.
    void addMethods(std::initializer_list<Method<nlohmann::json>> methods);
    void addTextMethods(std::initializer_list<Method<std::string>> methods);
    /// For a method that needs the call itself. It fills the result and the error text, and the module answers.
    virtual void addCallMethod(const char* name, CallMethod method);
    /// For a method that pages wait for, though the client has nothing to do.
    void registerFixedAnswer(const char* name, const char* result);

    /// Those in the table, in byte order.
    std::vector<std::string> methodNames() const;

protected:
    /// What `addCallMethod` and the other tables hand their methods.
    virtual bridge::Params paramsOf(const KVNWebJSData& call) const;

private:
    const std::string presetResult_;
    std::unordered_map<std::string, Handler> methods_;
};
