#pragma once

// What the pages of the login window have in common.

#include "app/login/account_requests.h"

#include <QWidget>

class QLabel;

/// A page of the login window, or a form on one, with the two signals through which it reports to the panel.
class KVNAbstractLoginWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNAbstractLoginWidget(QWidget* parent = nullptr);

signals:
    void sigUILoginResult(bool success, int ret_code, QString err_msg);
    void sigUIShowInfoTips(bool success, QString tips);

protected:
    /// One that emits `sigUIShowInfoTips`.
    TipCallback tipCallback() { return std::bind_front(&KVNAbstractLoginWidget::sigUIShowInfoTips, this); }
    /// Shows the spinner, and gives the identifier for a request to the login manager. Only the answer to the latest
    /// one is passed on.
    QString beginLogin();
    /// Just before that answer goes out as `sigUILoginResult`.
    virtual void onLoginAnswered(bool /*succeed*/, int /*code*/, const QString& /*message*/) {}

private:
    void slotLoginResult(bool succeed, const QString& req_seq_id, int code, const QString& err_msg);

    QString requestId_;
};

/// The logo above the title.
class KVNLoginBrandHeaderWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNLoginBrandHeaderWidget(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setLogo(const QPixmap& logo, const QSize& size);
    void showBuiltInLogo();

    /// The size at which a logo of so many pixels is shown: its own, or less where that would be too wide or high.
    static QSize logoSize(const QSize& pixels, qreal pixelRatio, int maxWidth);

signals:
    void sigLogoDoubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* const logo_;
    QLabel* const title_;
};

/// The row at the top of a page that leads back.
class KVNLoginNavBackWidget : public QWidget {
    Q_OBJECT

public:
    explicit KVNLoginNavBackWidget(const QString& text = "返回", QWidget* parent = nullptr);

signals:
    void sigBackClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};
