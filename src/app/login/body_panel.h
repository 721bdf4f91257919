#pragma once

#include <QWidget>

class KVNAbstractLoginWidget;
class KVNErrorTips;
class KVNLoginBrandHeaderWidget;
class KVNLoginPwdEntryPage;
class QJsonObject;
class QStackedWidget;

/// The pages of the login window. It asks the platform for their title, logo and login methods, leads from one to the
/// next, and shows their tips.
class KVNLoginBodyPanel : public QWidget {
    Q_OBJECT

public:
    explicit KVNLoginBodyPanel(QWidget* parent = nullptr);

public slots:
    void slotUIShowTips(bool success, const QString& err_msg);

signals:
    void sigPanelLoginResult(bool success, int ret_code, QString err_msg);

private:
    void setupPages();
    void addPage(KVNAbstractLoginWidget* page);
    void showPage(QWidget* page);
    void showFirstPage();
    void slotUILoginResult(bool success, int ret_code, const QString& err_msg);

    // page_config.cpp
    void restoreBrand();
    void requestConfig();
    void applyConfig(const QJsonObject& config);
    void applyTitle(const QString& title);
    void fetchLogo(const QString& url);
    void applyLogo(const QPixmap& logo);
    QList<KVNLoginBrandHeaderWidget*> headers() const;

    QStackedWidget* const pages_;
    KVNLoginPwdEntryPage* const passwordPage_;
    KVNErrorTips* tips_ = nullptr;
    bool passwordEnabled_ = true;
    bool smsEnabled_ = true;
};
