#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

/// The bar across the top of a frameless browser window: page navigation or the account's controls, and the window
/// buttons. It only shows them. The owner filters the events of the parts that it uses, and acts on a release.
class KVNBrowserTitlebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEnterpriseIdentity = 1;

    /// The account's controls start hidden.
    KVNBrowserTitlebar(QWidget* parent, bool hideNavigation);

    QLabel* backButton() const { return back_; }
    QLabel* forwardButton() const { return forward_; }
    QLabel* refreshButton() const { return refresh_; }
    QLabel* pageTitle() const { return pageTitle_; }
    QLabel* minimizeButton() const { return minimize_; }
    QLabel* maximizeButton() const { return maximize_; }
    QLabel* closeButton() const { return close_; }
    QPushButton* userGuideButton() const { return userGuide_; }
    QWidget* messageBoxEntry() const { return messageBoxEntry_; }
    QWidget* quotaArea() const { return quotaArea_; }
    QWidget* myArea() const { return myArea_; }
    QWidget* avatarArea() const { return avatarArea_; }
    QWidget* identityTrigger() const { return identityTrigger_; }

    void setUserGuideVisible(bool visible);
    /// Hiding the entry also clears its dot.
    void setMessageBoxEntryVisible(bool visible);
    void setMessageDotVisible(bool visible);
    void setQuotaAreaVisible(bool visible);
    void setQuotaText(const QString& text);
    void setMyAreaVisible(bool visible);
    void setIdentity(int identityType, const QString& name);
    void setIdentitySwitchable(bool switchable);

    // Whether the object is that part or a widget inside it.
    bool isInIdentityTrigger(const QObject* object) const;
    bool isInMessageBoxEntry(const QObject* object) const;
    bool isInMyArea(const QObject* object) const;
    bool isInQuotaArea(const QObject* object) const;

    bool isOverAvatar(const QPoint& globalPos) const;
    /// Whether the event has the pointer enter, move over or leave the avatar.
    bool isAvatarHoverEvent(const QObject* watched, const QEvent* event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupUi(bool hideNavigation);
    QWidget* buildNavigation();
    QWidget* buildUserGuide();
    QWidget* buildMessageBoxEntry();
    QWidget* buildQuotaArea();
    QWidget* buildMyArea();
    QWidget* buildIdentityTrigger();
    QWidget* withHoverBackground(const QString& objectName, QLabel* button);

    QLabel* const back_;
    QLabel* const forward_;
    QLabel* const refresh_;
    QLabel* const pageTitle_;
    QLabel* const minimize_;
    QLabel* const maximize_;
    QLabel* const close_;
    QPushButton* userGuide_ = nullptr;
    QWidget* messageBoxEntry_ = nullptr;
    QLabel* unreadDot_ = nullptr;
    QWidget* quotaArea_ = nullptr;
    QLabel* quotaValue_ = nullptr;
    QWidget* myArea_ = nullptr;
    QWidget* avatarArea_ = nullptr;
    QLabel* avatarLetter_ = nullptr;
    QWidget* identityTrigger_ = nullptr;
    QLabel* identityText_ = nullptr;
    QLabel* identityChevron_ = nullptr;
};
