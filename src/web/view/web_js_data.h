#pragma once

#include <QMetaType>

#include <memory>
#include <string>

/// One bridge call on its way to a module, and its answer on the way back. It has no lock: one thread at a time fills
/// it.
struct KVNWebJSData {
    std::string callId;
    /// The page that has called, and that gets the answer.
    std::string handlerKey;
    std::string module;
    std::string method;
    /// JSON, as the page sent it.
    std::string params;
    /// Empty on success.
    std::string errMsg;
    std::string callbackId;
    /// JSON.
    std::string result;
    /// For calls that the program makes itself. Answering does not set it.
    bool noAnswer = false;
};

using KVNWebJSDataPtr = std::shared_ptr<KVNWebJSData>;
Q_DECLARE_METATYPE(KVNWebJSDataPtr)

/// A call that runs a bridge method as if a page had asked for it, and is never answered.
KVNWebJSDataPtr makeNativeCall(std::string module, std::string method, std::string params, std::string handlerKey = {});
