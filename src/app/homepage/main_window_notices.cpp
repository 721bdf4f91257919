// How the message box shows in the main window: the title bar's dot, and the pop-up for plain texts.

#include "app/homepage/main_window.h"
#include "app/homepage/message_box_sync.h"
#include "app/login/login_manager.h"
#include "widgets/browser_titlebar.h"
#include "widgets/text_message_popup.h"

void MainWindowV2::startMessageBox() {
    messageBox_ = std::make_unique<MessageBoxSync>(LoginManager::instance()->getUid());
    MessageBoxSync* const box = messageBox_.get();
    connect(box, &MessageBoxSync::unreadStateKnown, titleBar_, &KVNBrowserTitlebar::setMessageDotVisible);
    connect(box, &MessageBoxSync::textNoticeArrived, this, &MainWindowV2::showTextNotice);
    connect(this, &MainWindowV2::sigUserLogout, box, [this] {
        messageBox_.reset();
        titleBar_->setMessageDotVisible(false);
    });
}

void MainWindowV2::pollMessageHint() {
    if (messageBox_)
        messageBox_->pollMessageHint();
}

void MainWindowV2::showTextNotice(qint64 msgId, const QString& title, const QString& content, qint64 sentTime) {
    KVNTextMessagePopup* popup = KVNTextMessagePopup::instance();
    connect(popup, &KVNTextMessagePopup::sigMessageMarkedRead, this, &MainWindowV2::pollMessageHint,
            Qt::UniqueConnection);
    // Closing empties it, so that the next account sees nothing of this one's.
    connect(this, &MainWindowV2::sigUserLogout, popup, &QWidget::close, Qt::UniqueConnection);
    popup->addMessage(msgId, title, content, sentTime);
}
