#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;

/// The program's own desktop notification: one card in the top-right corner of the primary screen, for five seconds.
/// The static functions may be called from any thread.
class KVNSystemToastWindow : public QWidget {
    Q_OBJECT

public:
    /// Replaces the notice that is showing. "查看" opens the link, if there is one, in the main window.
    static void showToast(const QString& title, const QString& content, const QString& link);
    /// Notices are dropped while this is off, as it is at first.
    static void setToastEnabled(bool enabled);

protected:
    void hideEvent(QHideEvent* event) override;

private slots:
    void onViewClicked();

private:
    KVNSystemToastWindow();

    void setContent(const QString& title, const QString& content, const QString& link);
    void showInCorner();

    QString link_;
    QTimer autoHideTimer_{this};
    QLabel* const titleLabel_;
    QLabel* const contentLabel_;
    QPushButton* const viewButton_;
};
