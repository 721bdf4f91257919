#include "widgets/read_marks.h"

#include "base/clock.h"
#include "net/http/api_request.h"
#include "store/tables/message_box_table.h"

namespace readmarks {
namespace {

constexpr char kReadApi[] = "rivivi-cgw/vorrin-common/api/messages/read?messageId=%1";
constexpr char kReadAllApi[] = "rivivi-cgw/vorrin-common/api/messages/read/all";

void get(const QString& path, QObject* owner, std::function<void(bool succeed)> onAnswer) {
    KVNCommonApiRequest::get(path, owner,
                             [onAnswer = std::move(onAnswer)](bool succeed, auto&&...) { onAnswer(succeed); });
}

void storeReadWhere(const KVNDB::Where& where) {
    auto* table = KVNDB::TqAimsgboxmsgsDao::instance();
    const auto notices = table->SelectWhere(where);
    const int64_t now = nowMillis();
    for (const auto& notice : notices) {
        notice->readStatus = KVNDB::TqAimsgboxmsgs::kRead;
        notice->readTime = now;
    }
    table->UpdateList(notices);
}

} // namespace

void storeRead(qint64 msgId) {
    storeReadWhere({"msgId=?", int64_t{msgId}});
}

void reportRead(qint64 msgId, QObject* owner, std::function<void()> onAnswer) {
    get(QString(kReadApi).arg(msgId), owner, [onAnswer = std::move(onAnswer)](bool) { onAnswer(); });
}

void markAllRead(QObject* owner, std::function<void()> onDone) {
    get(kReadAllApi, owner, [onDone = std::move(onDone)](bool succeed) {
        if (!succeed)
            return;
        storeReadWhere({"IFNULL(deleted,0)=0"});
        onDone();
    });
}

} // namespace readmarks
