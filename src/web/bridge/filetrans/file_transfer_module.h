#pragma once

#include "web/bridge/js_process_module.h"

#include <nlohmann/json_fwd.hpp>

namespace bridge {
class Params;
}

/// The module "filetrans": the transfer list, uploads, downloads, the files of chats, and what was pasted or dropped.
/// It keeps no state.
class KVNJSProcFileTransferModule : public KVNJSProcessModule {
public:
    KVNJSProcFileTransferModule();

    /// Has messaging hand over the files that arrive. For start-up, once the settings are open.
    static void installAutoDownload();
    /// Starts to download a received file into the cache, and returns at once.
    static void AutoDownloadChatFile(const std::string& chatId, int64_t seqId, int64_t fileId,
                                     const std::string& fileName, const std::string& fileMD5,
                                     const std::string& fileCode);

private:
    /// Gives its answer, or null when a further step answers, or nothing does.
    using Method = std::function<nlohmann::json(const KVNWebJSDataPtr&)>;

    void add(const char* name, Method method);
    /// For a method that always answers at once.
    void addImmediate(const char* name, nlohmann::json (*method)(const bridge::Params&));

    // Each in the file of its name.
    void addListMethods();
    void addUploadMethods();
    void addDownloadMethods();
    void addChatFileMethods();
    void addPasteMethods();
};
