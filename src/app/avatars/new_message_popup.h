#pragma once

#include "app/avatars/new_message_item.h"
#include "base/singleton.h"
#include "widgets/ui_helper.h"

#include <QTimer>

class QListWidget;

/// The chats with unread messages, shown beside the tray icon while that blinks and the pointer rests on it.
/// The main window's page sends the list.
class CNewMessageListPopup : public QWidget, public KVNS::Singleton<CNewMessageListPopup> {
    Q_OBJECT

public:
    CNewMessageListPopup();

    // It opens only while both are set, and hides when either is cleared.
    void setSignedIn(bool signedIn);
    void setFlashing(bool flashing);

    /// Takes a JSON array.
    void onUpdateNewMessageListData(const QString& data);
    void onEnter(const QPoint& icon);

    /// The corner at which it touches the taskbar, as near to the icon as the area allows.
    static QPoint placement(const QPoint& icon, const QSize& size, const QRect& area, KVNUIHelper::TaskbarSide taskbar);

signals:
    void sigFlashFlag(bool flash);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setUpUi();
    void rebuildRows();
    void place();
    void onTimeout();
    void openChat(const QModelIndex& row);

    QListWidget* list_ = nullptr;
    std::vector<UnreadChat> chats_;
    QTimer hideTimer_;
    QPoint icon_;
    bool signedIn_ = false;
    bool flashing_ = false;
};
