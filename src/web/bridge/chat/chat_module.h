#pragma once

#include "business/message/message_biz.h"
#include "business/records/json_record.h"
#include "web/bridge/js_process_module.h"
#include "web/bridge/params.h"

/// The module "chat": the chat list, messages and groups. It keeps no state, and each group of methods has a file of
/// its own. A method runs pinned to the user who was signed in when it started.
class KVNJSProcChatModule : public KVNJSProcessModule {
public:
    /// Thrown by a method that refuses its parameters. The page gets the key's text as the error, beside the result.
    struct Refusal {
        const char* textKey;
        /// JSON text.
        const char* result = "null";
    };

    KVNJSProcChatModule();

    void addCallMethod(const char* name, CallMethod method) override;
};

inline CIMMessageBiz& messaging() {
    return *CIMMessageBiz::instance();
}

/// The answer of most methods that change something.
inline nlohmann::json outcome(bool succeeded) {
    return {{"result", succeeded}};
}

/// An empty list is left out.
template <class Record>
nlohmann::json withList(nlohmann::json data, const std::vector<Record>& records) {
    if (!records.empty())
        data["msgList"] = JSONHelper::toJsonArray(records);
    return data;
}

template <class Record>
nlohmann::json pageAnswer(const ListPage<Record>& page) {
    return {{"retcode", 0}, {"data", withList({{"bEnd", !page.hasMore}}, page.items)}};
}

/// What a preview hands to the picture viewer as its watermark: the page's "watermark" of any type as compact JSON,
/// or empty when there is none or it is null.
std::string previewWatermark(const bridge::Params& params);

// Each in the file of its name.
void registerChatListMethods(KVNJSProcChatModule& module);
void registerMessageMethods(KVNJSProcChatModule& module);
void registerHistoryMethods(KVNJSProcChatModule& module);
void registerCollectionMethods(KVNJSProcChatModule& module);
void registerGroupMethods(KVNJSProcChatModule& module);
void registerPreviewMethods(KVNJSProcChatModule& module);
