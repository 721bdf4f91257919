#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QTextEdit;

/// The card that offers a new resource package. It stays in the bottom-right corner of its anchor and hides with it.
/// It only shows texts and emits signals, and deletes itself once it has been closed.
class KVNJSResourceUpdatePopup : public QWidget {
    Q_OBJECT

public:
    enum class State { Available, Downloading, Ready };

    /// The parent is the first anchor.
    explicit KVNJSResourceUpdatePopup(QWidget* parent = nullptr);

    void setVersions(const QString& current, const QString& offered);
    void setChangeLog(const QString& text);
    /// Below the change log; an empty text takes it away.
    void showDownloadError(const QString& error);
    void setState(State state);
    State state() const { return state_; }

    /// Null stands for the parent, or without one for the primary screen.
    void showAt(QWidget* widget);
    void setAnchor(QWidget* widget);
    /// Hides the card for good. It may be called from the card's own signals.
    void dismiss();

signals:
    /// The user has declined.
    void sigBtnClicked();
    void sigStartDownload();
    void sigStartUpdate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildCard();
    void onUpdateClicked();
    void onCancelClicked();
    void onAnchorDragStarted();
    void onAnchorDragEnded();
    void reposition();
    void hideWithAnchor();
    void showWithAnchor();

    QLabel* const title_;
    QLabel* const versions_;
    QTextEdit* const changeLogView_;
    QLabel* const notice_;
    QPushButton* const cancelButton_;
    QPushButton* const updateButton_;
    QString changeLog_;
    State state_ = State::Ready;

    QPointer<QWidget> anchor_;
    /// A window that the window manager drags reports its moves late, if at all.
    QTimer followTimer_;
    bool hiddenWithAnchor_ = false;
    bool closing_ = false;
};
