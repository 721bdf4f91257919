#pragma once

#include <QLabel>

class QStackedWidget;

/// The picture verification code of an account. A click fetches another one.
class dynamicCode : public QLabel {
    Q_OBJECT

public:
    /// It shows the waiting icon until somebody asks for a code.
    explicit dynamicCode(QWidget* parent = nullptr);

    /// After a failure the waiting icon keeps turning until the next request.
    void requestCode();

    QString userName;

signals:
    void signalShowCode(QPixmap img);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private slots:
    void slotShowCode(const QPixmap& img);

private:
    QStackedWidget* const pages_;
    QLabel* const waiting_;
    QLabel* const picture_;
};
