// "filetrans": what was last pasted into a page, or dropped on it.

#include "base/clipboard_data.h"
#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/filetrans/steps.h"
#include "web/bridge/js_process_manager.h"

#include <QFileInfo>

using namespace filetrans;
using MimeType = KVNClipboardData::MimeType;

namespace {

Json describe(const QString& path) {
    const QFileInfo info(stripTrailingSeparator(path));
    Json entry{{"name", info.fileName().toStdString()},
               {"isFolder", info.isDir()},
               {"path", path.toStdString()},
               {"illegalCharacter", hasInvalidFileNameChar(info.fileName())}};
    if (info.isDir()) {
        qint64 fileCount = 0, totalSize = 0, largestSize = 0;
        dirStatistics(path, fileCount, totalSize, largestSize);
        entry.update({{"fileCount", fileCount}, {"totalSize", totalSize}, {"maxSingleFileSize", largestSize}});
    } else {
        const QString mimeType = (isImageFileQ(path) ? "image/" : "application/") + fileSuffix(path).toLower();
        entry.update({{"mimeType", mimeType.toStdString()}, {"totalSize", info.size()}});
    }
    return entry;
}

Json readyForPasteOrDrop(const Params& params) {
    LOG_DEBUG("ready for paste");
    const auto paths = KVNJSProcessManager::instance()->GetDragOrPasteFilesAndFolders(params.flag("isDrop"));
    if (paths.empty())
        LOG_DEBUG("cache is empty");
    Json entries;
    for (const std::string& path : paths) {
        if (fileExistsStd(path))
            entries.push_back(describe(toQString(path)));
    }
    return entries.empty() ? outcome(false) : Json{{"success", true}, {"fileInfo", entries}};
}

Json urlsOf(const KVNClipboardData::Content& content) {
    Json paths = Json::array();
    for (const QUrl& url : content.urls)
        paths.push_back(url.toLocalFile().toStdString());
    return {{"hasUrls", !paths.empty()}, {"urls", paths}};
}

Json getClipboardContent(const Params&) {
    const KVNClipboardData::Content content = KVNClipboardData::instance()->content(MimeType::Paste);
    Json result = urlsOf(content);
    // A pasted picture is also among the URLs, as the file that it has been saved in.
    result.update({{"hasImage", !content.image.isEmpty()},
                   {"image", content.image.toBase64().toStdString()},
                   {"hasText", !content.text.isEmpty()},
                   {"text", content.text.toStdString()},
                   {"hasHtml", !content.html.isEmpty()},
                   {"html", content.html.toStdString()}});
    return result;
}

Json getDropContent(const Params&) {
    return urlsOf(KVNClipboardData::instance()->content(MimeType::Drop));
}

} // namespace

void KVNJSProcFileTransferModule::addPasteMethods() {
    addImmediate("readyForPasteOrDrop", readyForPasteOrDrop);
    addImmediate("getClipboardContent", getClipboardContent);
    addImmediate("getDropContent", getDropContent);
}
