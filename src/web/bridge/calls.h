#pragma once

// How a bridge method answers its call, and how it moves to another thread. Any thread may use these.

#include "web/view/web_js_data.h"

#include <functional>
#include <nlohmann/json_fwd.hpp>

namespace bridge {

/// Sends the error text and the result as the call holds them.
void answer(const KVNWebJSDataPtr& call);
/// With this result, in compact form.
void answer(const KVNWebJSDataPtr& call, const nlohmann::json& result);
/// With this error text, and the result as the call holds it.
void fail(const KVNWebJSDataPtr& call, std::string errMsg);

// Each runs a further step of the call, later. When the step throws, the call is answered with an error, so that the
// page does not wait for ever. A method's first step is guarded in the same way.
void onWorker(const KVNWebJSDataPtr& call, std::function<void()> step);
void onGuiThread(const KVNWebJSDataPtr& call, std::function<void()> step);

/// That guard alone, for a step that something else starts: a serial queue, a completion, a signal.
std::function<void()> guarded(const KVNWebJSDataPtr& call, std::function<void()> step);

} // namespace bridge
