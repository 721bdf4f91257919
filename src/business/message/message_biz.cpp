#include "business/message/message_biz.h"

#include "base/files.h"
#include "base/user_paths.h"
#include "business/contacts/contacts_biz.h"
#include "business/filetransfer/local_file_cache.h"
#include "business/message/groups/keeper.h"
#include "business/message/inbox.h"
#include "business/message/login_sync.h"
#include "business/message/message_events.h"
#include "business/message/message_tables.h"
#include "business/message/send.h"
#include "business/message/unconfirmed_sends.h"
#include "store/database/database_manager.h"
#include "store/database/storage_notice.h"
#include "store/tables/database_files.h"
#include "store/tables/emoji_table.h"
#include "store/tables/group_application_table.h"
#include "store/tables/message_side_tables.h"
#include "store/tables/official_account_table.h"

#include <QCoreApplication>
#include <QRandomGenerator>

using namespace KVNDB;

namespace {

/// Random, so that two runs or two devices do not draw the same numbers in one second; low enough never to wrap.
uint32_t firstSequenceCounter() {
    return QRandomGenerator::global()->generate() / 2;
}

} // namespace

CIMMessageBiz::CIMMessageBiz() : inbox_(std::make_unique<Inbox>(*this)), sequenceCounter_(firstSequenceCounter()) {
    moveToThread(qApp->thread());
    groups::installKeeper();
    // With the directory in, the chats can have their names.
    CContactsBiz::instance()->setFirstSyncCallback([this](const std::string& uid) { OnLogin(uid); });
    CLoginBiz::instance()->AddObserver(this);
    // What only this machine holds, such as the messages saved without sending, is read back from a damaged file;
    // the versions of the server's lists lie in another file, and start again, so the rest is fetched again.
    KVNPlatform::KVNDatabaseManager::GetInstance().readBackWhenReplaced(kMessagesFile);
    // Found at a login, the synchronisation that follows it fetches what the file held; found later, one more does.
    KVNPlatform::addStorageListener([this](const KVNPlatform::StorageNotice& notice) {
        if (notice.kind == KVNPlatform::StorageNotice::Damaged && fileNameOfPathStd(notice.path) == kMessagesFile)
            post(synchroniseAfterLogin);
    });
}

CIMMessageBiz::~CIMMessageBiz() = default;

void CIMMessageBiz::OnLogin(const std::string& uid) {
    if (!bindUser(uid))
        return;
    post(synchroniseAfterLogin);
    // After the catch-up, which may have brought them already.
    post(confirmUnconfirmedSends);
}

bool CIMMessageBiz::bindUser(const std::string& uid) {
    const std::lock_guard changing(loginMutex_);
    // Logins are told on pool threads, so one can arrive after its user has left again.
    if (CLoginBiz::instance()->GetUserId() != uid)
        return false;
    if (GetCurrentUid() != uid) {
        MessageUser::replace(nullptr);
        bindTables<TqImMessageDao, TqChatInfoDao, TqGroupDao, TqGroupMemberDao, TqApplyMessageDao, TqOfficialAccountDao,
                   TqReadMessageDao, TqImmsgurlcontentrcDao, TqEmojiExMessageDao>(
            UserPathHelper::instance()->userKey(uid), kMessagesFile);
        const auto user = std::make_shared<MessageUser>(uid);
        const MessageUser::Pin pin(user);
        failInterruptedSends();
        MessageUser::replace(user);
    }
    return true;
}

void CIMMessageBiz::OnLogout(const std::string&) {
    const std::lock_guard changing(loginMutex_);
    MessageUser::replace(nullptr);
}

std::string CIMMessageBiz::GetCurrentUid() {
    return MessageUser::current()->uid();
}

std::map<std::string, std::string> CIMMessageBiz::GetLoginCookies() {
    return CLoginBiz::instance()->cookies();
}

void CIMMessageBiz::post(std::function<void()> task) {
    queue_.post([user = MessageUser::current(), task = std::move(task)] {
        const MessageUser::Pin pin(user);
        if (user->isSignedIn())
            task();
    });
}

int64_t CIMMessageBiz::GetSeqId() {
    return (serverTimeMs() / 1000) << 32 | ++sequenceCounter_;
}

void CIMMessageBiz::SetUserNotifyStatus(bool suppressed, int64_t cutOffTime) {
    const auto user = MessageUser::current();
    user->whileSignedIn([&] {
        user->noticesSuppressed = suppressed;
        user->noticeCutOffTime = cutOffTime;
    });
}

void CIMMessageBiz::NotifyReceiveNewMessage(const TQMessage& message, bool quiet) {
    const std::string json = JSONHelper::toJsonText(MessageToUIMessage(message));
    ZRJSProcessManager::instance()->raise(MessageEvent::kNewMessage, json);
    if (!quiet)
        emit sigReceivedNewMessage(QString::fromStdString(json));
}

void CIMMessageBiz::setAutoDownloadCallback(AutoDownload callback) {
    const std::lock_guard lock(callbackMutex_);
    autoDownload_ = std::move(callback);
}

void CIMMessageBiz::offerAutoDownload(const TQMessage& message) const {
    std::unique_lock lock(callbackMutex_);
    const AutoDownload callback = autoDownload_;
    lock.unlock();
    if (callback && ZRLocalFileCacheMgr::instance()->autoDownloadChatFiles)
        callback(message);
}
