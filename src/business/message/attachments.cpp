// What a message points to: the page behind a link, and a picture on disk.

#include "base/global_config.h"
#include "base/log.h"
#include "base/shell_actions.h"
#include "base/strings.h"
#include "base/web_page_meta.h"
#include "business/filetransfer/local_file_cache.h"
#include "business/message/message_biz.h"
#include "business/message/message_tables.h"
#include "net/http/exchange.h"
#include "net/http/proxy_manager.h"
#include "store/tables/message_side_tables.h"

#include <QFile>
#include <QUrl>

using LinkCard = KVNDB::TqImmsgurlcontentrc;

namespace {

/// A page's head comes first, so the rest is not needed.
constexpr size_t kMostBytesOfAPage = 512 * 1024;
constexpr int kFetchSeconds = 10;
constexpr int kHttpOk = 200;
constexpr int kPageCard = 0;
constexpr int kFileCard = 1;
constexpr char kCachedPicture[] = "image";

struct Download {
    std::string url;
    std::string body;
    bool isPage = true;
};

std::optional<Download> download(const std::string& url) {
    Download result;
    bool cutOff = false;
    http::Exchange exchange{.to = {url}, .followRedirects = true};
    if (KVNGlobalConfig::instance()->isTrustedHost(url))
        exchange.to.cookies = CIMMessageBiz::GetLoginCookies();
    if (const ProxyConfig proxy = KVNProxyManager::instance()->config(); proxy.isActive())
        exchange.proxy = proxy.forTransfer();
    exchange.connectSeconds = exchange.totalSeconds = kFetchSeconds;
    exchange.onHeader = [&](std::string_view line) {
        if (const std::string header = toLowerString(line); header.starts_with("content-type:"))
            result.isPage = header.find("html") != std::string::npos;
    };
    exchange.onBody = [&](std::string_view bytes) {
        result.body += bytes;
        cutOff = !result.isPage || result.body.size() >= kMostBytesOfAPage;
        return !cutOff;
    };

    const http::Outcome outcome = http::perform(std::move(exchange));
    if ((outcome.result != 0 && !cutOff) || outcome.status != kHttpOk)
        return std::nullopt;
    result.url = outcome.from.url;
    return result;
}

KVNDB::Row<LinkCard> makeCard(const std::string& url, int64_t msgId) {
    const std::optional<Download> found = isHttpUrl(toQString(url)) ? download(url) : std::nullopt;
    if (!found)
        return nullptr;
    auto card = std::make_shared<LinkCard>(LinkCard{.msgid = msgId, .url = url, .sendTimestamp = serverTimeMs()});
    card->type = found->isPage ? kPageCard : kFileCard;
    if (found->isPage) {
        parseWebPageMeta(found->body, found->url, card->title, card->icon, card->desc);
    } else {
        card->title = card->fileName = QUrl(toQString(found->url)).fileName().toStdString();
        card->filePath = url;
    }
    return card;
}

void copyPicture(const QString& path) {
    if (path.isEmpty())
        return LOG_ERROR("Pictures path NULL!");
    ShellActions::current().copyPictureToClipboard(path);
}

} // namespace

bool CIMMessageBiz::LinkRecognition(const std::string& url, int64_t msgId, std::map<std::string, std::string>& card) {
    auto& table = *KVNDB::TqImmsgurlcontentrcDao::instance();
    KVNDB::Row<LinkCard> row = table.SelectByMsgIdAndUrl(msgId, url);
    if (!row) {
        row = makeCard(url, msgId);
        if (!row)
            return false;
        withRows([&] { table.Insert(row); });
    }
    card = {
        {"type", std::to_string(row->type)}, {"title", row->title}, {"description", row->desc}, {"icon", row->icon}};
    if (row->type == kFileCard)
        card.insert({{"fileName", row->fileName}, {"filePath", row->filePath}, {"expiredDate", row->expiredDate}});
    return true;
}

void CIMMessageBiz::CopyImageToClipboard(int64_t msgId, bool isGroupMsg, const std::vector<QString>& cacheKeys) {
    const auto message = messageTable().SelectMsgUrl(msgId, isGroupMsg);
    if (message && QFile::exists(toQString(message->attachmentLocalPath)))
        return copyPicture(toQString(message->attachmentLocalPath));

    ZRLocalFileCacheMgr& cache = *ZRLocalFileCacheMgr::instance();
    const auto key = std::ranges::find_if(
        cacheKeys, [&](const QString& key) { return cache.CheckCacheFileExist(key, kCachedPicture); });
    if (key == cacheKeys.end())
        return LOG_ERROR("Pictures are not cached locally!");
    const auto copy = [](const QString&, const QString& path, ZRLocalCacheStatus) { copyPicture(path); };
    cache.GetLocalFilePath(*key, {}, {}, kCachedPicture, 0, this, copy, true);
}
