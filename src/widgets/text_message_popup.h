#pragma once

#include "widgets/placement.h"

#include <QWidget>

#include <deque>

class QLabel;
class QPushButton;

/// A message that the text pop-up holds.
struct TextPopupMessage {
    qint64 msgId = 0;
    QString title;
    QString content;
    QString timeText;
    /// Whether the pop-up has reported it as read.
    bool read = false;
};

/// The one window in which the message box's text notices are read. It pages through those that it was given since it
/// was last closed, and reports each as read when it first shows it.
class KVNTextMessagePopup : public QWidget {
    Q_OBJECT

public:
    static KVNTextMessagePopup* instance();

    /// Shows the message and brings the window up. The content is rich text, and the time is in milliseconds.
    void addMessage(qint64 msgId, const QString& title, const QString& content, qint64 sentTime);

signals:
    /// A read report has been answered, well or badly.
    void sigMessageMarkedRead();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onPrevClicked() { display(currentIndex_ - 1); }
    void onNextClicked() { display(currentIndex_ + 1); }
    void onCloseClicked();

private:
    KVNTextMessagePopup();

    void setupUi();
    QWidget* buildHeader();
    QLayout* buildBody();
    QWidget* buildPager();
    /// Does nothing for an index outside the list.
    void display(int index);
    void reportRead(TextPopupMessage& message);

    QWidget* headerRow_ = nullptr;
    QLabel* const titleLabel_;
    QLabel* const timeLabel_;
    QLabel* const contentLabel_;
    QLabel* const pageLabel_;
    QPushButton* const prevButton_;
    QPushButton* const nextButton_;
    /// Newest first.
    std::deque<TextPopupMessage> messages_;
    int currentIndex_ = -1;
    ui::WindowDrag drag_{this};
};
