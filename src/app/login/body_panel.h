#pragma once

#include <QPixmap>
#include <QWidget>

class Countdown;
class KVNAbstractLoginWidget;
class KVNErrorTips;
class KVNLoginBrandHeaderWidget;
class KVNLoginForgetPhonePage;
class KVNLoginForgetResetPage;
class KVNLoginPwdEntryPage;
class KVNLoginSmsCodePage;
class KVNLoginSmsPhonePage;
class QJsonObject;
class QStackedWidget;

/// The pages of the login window. It asks the platform for their title, logo and login methods, leads from one to the
/// next, and shows their tips. Each page is made when it is first shown, so that the window appears sooner.
class KVNLoginBodyPanel : public QWidget {
    Q_OBJECT

public:
    explicit KVNLoginBodyPanel(QWidget* parent = nullptr);

public slots:
    /// From the SMS pages to the password page or back, where the other method is allowed.
    void slotSwitchLoginButtonClicked();
    void slotUIShowTips(bool success, const QString& err_msg);

signals:
    void sigPanelLoginResult(bool success, int ret_code, QString err_msg);
    void sigIconDoubleClicked();

private:
    KVNLoginSmsPhonePage* phonePage();
    KVNLoginSmsCodePage* codePage();
    KVNLoginPwdEntryPage* passwordPage();
    KVNLoginForgetPhonePage* forgetPhonePage();
    KVNLoginForgetResetPage* resetPage();
    /// Has the signal of a page lead to another, which is made then if need be.
    template <class Page, class Target>
    void lead(Page* from, void (Page::*signal)(), Target* (KVNLoginBodyPanel::*to)());
    /// For a page made with the stack as its parent.
    template <class Page>
    Page* addPage(Page* page);
    void showPage(QWidget* page);
    void showFirstPage();
    /// Which links and back rows the login pages show, for the methods that are allowed.
    void updateNavigation();
    void onSmsCodeSent(const QString& phone);
    void slotUILoginResult(bool success, int ret_code, const QString& err_msg);

    // page_config.cpp
    void restoreBrand();
    void requestConfig();
    void applyConfig(const QJsonObject& config);
    void applyTitle(const QString& title);
    void fetchLogo(const QString& url);
    void applyLogo(const QPixmap& logo);
    void showBuiltInLogo();
    /// Gives a new page's header what the others show.
    void brand(KVNLoginBrandHeaderWidget& header) const;
    QList<KVNLoginBrandHeaderWidget*> headers() const;

    Countdown* const smsCooldown_;
    QStackedWidget* const pages_;
    KVNLoginSmsPhonePage* phonePage_ = nullptr;
    KVNLoginSmsCodePage* codePage_ = nullptr;
    KVNLoginPwdEntryPage* passwordPage_ = nullptr;
    KVNLoginForgetPhonePage* forgetPhonePage_ = nullptr;
    KVNLoginForgetResetPage* resetPage_ = nullptr;
    KVNErrorTips* tips_ = nullptr;
    bool passwordEnabled_ = true;
    bool smsEnabled_ = true;
    QString title_;
    QPixmap logo_;
    QSize logoSize_;
};
