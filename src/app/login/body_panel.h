#pragma once

#include <QWidget>

class Countdown;
class KVNAbstractLoginWidget;
class KVNErrorTips;
class KVNLoginBrandHeaderWidget;
class KVNLoginPwdEntryPage;
class KVNLoginSmsCodePage;
class KVNLoginSmsPhonePage;
class QJsonObject;
class QStackedWidget;

/// The pages of the login window. It asks the platform for their title, logo and login methods, leads from one to the
/// next, and shows their tips.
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
    void setupLoginPages();
    void setupForgetPages();
    /// Has the signal of a page lead to another.
    template <class Page>
    void lead(Page* from, void (Page::*signal)(), QWidget* to);
    void addPage(KVNAbstractLoginWidget* page);
    void showPage(QWidget* page);
    void showFirstPage();
    void onSmsCodeSent(const QString& phone);
    void slotUILoginResult(bool success, int ret_code, const QString& err_msg);

    // page_config.cpp
    void restoreBrand();
    void requestConfig();
    void applyConfig(const QJsonObject& config);
    void applyTitle(const QString& title);
    void fetchLogo(const QString& url);
    void applyLogo(const QPixmap& logo);
    QList<KVNLoginBrandHeaderWidget*> headers() const;

    Countdown* const smsCooldown_;
    QStackedWidget* const pages_;
    KVNLoginSmsPhonePage* const phonePage_;
    KVNLoginSmsCodePage* const codePage_;
    KVNLoginPwdEntryPage* const passwordPage_;
    KVNErrorTips* tips_ = nullptr;
    bool passwordEnabled_ = true;
    bool smsEnabled_ = true;
};
