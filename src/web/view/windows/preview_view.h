#pragma once

#include <QWidget>

class KVNWebViewAdapter;
class QLabel;

/// The one window in which a chat file's web preview is shown, above a bar with its name and a download button.
/// Closing only hides and empties it; it is deleted when its browser has gone. For the GUI thread.
class KVNWebPreviewView : public QWidget {
    Q_OBJECT

public:
    static KVNWebPreviewView* instance();
    /// Hides and empties the window, if there is one.
    static void dismiss();

    struct File {
        QString previewUrl;
        QString name;
        QString senderName;
        /// In milliseconds since the epoch.
        qint64 sendTime = 0;
        /// In bytes. The page sends it, and the window has no use for it.
        qint64 size = 0;
        /// Without one, the download button does nothing.
        QString url;
    };

    void showPreview(const File& file);

    /// The resource of the icon for that kind of file.
    static QString iconPathOf(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    KVNWebPreviewView();

    QWidget* initTitleBar();
    void hideAndEmpty();
    void onDownload();
    void slotBrowserDestroyed();

    KVNWebViewAdapter* const view_;
    QLabel* const icon_;
    QLabel* const name_;
    File file_;
    bool closing_ = false;
};
