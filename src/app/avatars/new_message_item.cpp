#include "app/avatars/new_message_item.h"

#include "app/avatars/avatar_widget.h"
#include "base/qt_json.h"
#include "widgets/builders.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

constexpr int kNameWidth = 154;
constexpr int kSummaryWidth = 151;

QString timeText(const QDateTime& time) {
    const qint64 daysAgo = time.date().daysTo(QDate::currentDate());
    return daysAgo == 1 ? "昨天" : time.toString(daysAgo == 0 ? "hh:mm" : "MM/dd");
}

QString badgeText(int count) {
    if (count > 99)
        return " 99+ ";
    return count > 10 ? QString(" %1 ").arg(count) : QString::number(count);
}

QLabel* elidedLabel(const QString& name, const QString& text, const ui::TextStyle& style, int width) {
    QLabel* const label = ui::named(name, ui::label({}, style));
    label->ensurePolished();
    label->setText(label->fontMetrics().elidedText(text.simplified(), Qt::ElideRight, width));
    label->setMaximumWidth(kNameWidth);
    return label;
}

} // namespace

UnreadChat UnreadChat::fromJson(const QJsonObject& object) {
    const auto text = [&](const char* key) { return object[key].toString(); };
    const auto number = [&](const char* key) { return jsonWholeNumber(object[key]); };
    const bool isGroup = text("sessionId").startsWith('g');
    UnreadChat chat{.sessionId = text("sessionId"),
                    .userId = isGroup ? QString() : text("id"),
                    .avatar = {.groupId = isGroup ? text("id").toLongLong() : 0,
                               .name = text("name"),
                               .type = object["type"].toInt(),
                               .deptId = number("deptId"),
                               .url = text("avatarUrl")},
                    .summary = text("lastMsgSummary"),
                    .unreadCount = object["unreadCount"].toInt(),
                    .updateTime = QDateTime::fromMSecsSinceEpoch(number("updateTime"))};
    for (const QJsonArray members = object["avatarUser"].toArray(); const QJsonValue& member : members)
        chat.avatar.members.push_back({member["userId"].toString(), member["userName"].toString()});
    return chat;
}

CNewMessageItemWidget::CNewMessageItemWidget(const UnreadChat& chat, QWidget* parent) : QWidget(parent) {
    auto* const avatar = ui::named("avatar_widget", new CMessageAvatarWidget);
    avatar->setFixedSize(40, 40);
    avatar->SetAvatarData(chat.userId, chat.avatar);

    const ui::TextStyle faint{12, ui::color::kDisabledText};
    QLabel* const name = elidedLabel("chat_name_label", chat.avatar.name, {14, "rgba(0,0,0,216)"}, kNameWidth);
    QLabel* const summary = elidedLabel("summary_label", chat.summary, faint, kSummaryWidth);
    summary->setAlignment(Qt::AlignTop);
    QLabel* const time = ui::named("timestamp_label", ui::label(timeText(chat.updateTime), faint));
    time->setMaximumHeight(20);

    QLabel* const badge = ui::named("unread_count_label", new QLabel(badgeText(chat.unreadCount)));
    badge->setStyleSheet("color:#fff;font-size:12px;background: #eb8144;border-radius: 10px;");
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedHeight(20);
    badge->setMinimumWidth(20);

    setLayout(
        ui::row({.margins = {4, 9, 4, 9}}, {avatar,
                                            ui::Space{6},
                                            {ui::column({.spacing = 2}, {{name, 1}, {summary, 1}}), 1},
                                            ui::column({}, {{time, 0, Qt::AlignRight}, {badge, 0, Qt::AlignRight}})}));
}
