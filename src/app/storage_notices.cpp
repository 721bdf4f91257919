#include "app/storage_notices.h"

#include "base/files.h"
#include "base/shell_actions.h"
#include "store/database/storage_notice.h"
#include "store/tables/database_files.h"
#include "widgets/common_msgbox.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr char kTitle[] = "提示";
constexpr char kMessagesDamaged[] = "本地消息记录文件已损坏，已另存备份。正在从服务器重新获取消息记录。";
constexpr char kOtherDamaged[] = "本地数据文件已损坏，已另存备份并重新创建，部分本地设置和记录可能需要重新设置。";
constexpr char kDiskFull[] = "磁盘空间不足，新消息暂时无法保存。请清理磁盘空间，空间恢复后消息将自动保存。";

QString textOf(const KVNPlatform::StorageNotice& notice) {
    if (notice.kind == KVNPlatform::StorageNotice::Full)
        return kDiskFull;
    return fileNameOfPathStd(notice.path) == KVNDB::kMessagesFile ? kMessagesDamaged : kOtherDamaged;
}

/// One box at a time: a second notice while one shows would only say the same again.
void show(const QString& text) {
    static bool isShowing = false;
    if (isShowing)
        return;
    isShowing = true;
    KVNCommonMsgboxWidget::showMessage(ShellActions::current().mainWidget(), kTitle, text, true);
    isShowing = false;
}

} // namespace

void showStorageNotices() {
    KVNPlatform::addStorageListener([](const KVNPlatform::StorageNotice& notice) {
        QMetaObject::invokeMethod(
            qApp, [text = textOf(notice)] { show(text); }, Qt::QueuedConnection);
    });
}
