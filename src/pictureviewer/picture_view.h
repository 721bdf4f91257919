#pragma once

#include "pictureviewer/picture_cache.h"
#include "widgets/widget_assistant.h"
#include "widgets/window_bases.h"

#include <vector>

class PictureArea;
class QAbstractButton;
class QLabel;

// These show the pictures in the one viewer window. For the GUI thread. The watermark is the page's, as JSON text
// or empty; the window draws none, and a file name adds nothing to a URL.

/// All pictures of the chat, beginning with that message's.
void openChatPictureViewer(const std::string& chatId, int64_t msgId, const QString& watermark);
/// `urls` is separated by commas.
void openPictureListViewer(int currentIndex, const QString& urls, const QString& watermark);
void openSinglePictureViewer(const QString& url, const QString& fileName, const QString& watermark);

/// The window in which the user steps through pictures, and saves or copies one. Closing only hides it.
class PictureView : public KVNWidget, public KVNQWidgetAssistant {
    Q_OBJECT

public:
    PictureView();

    void loadChatPictures(const std::string& chatId, int64_t msgId);
    void loadPictureList(int currentIndex, const QStringList& urls);

    /// The window's size for a picture of that size.
    static QSize frameSizeFor(QSize picture, const QSize& screen);

    /// What the last opening was given besides its pictures. Nothing shows it, but it tells a caller what came.
    struct Opening {
        QString watermark;
        /// Only a single picture has one.
        QString fileName;
    };
    Opening lastOpening;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Item {
        /// 0 for a picture that is only a URL.
        int64_t msgId = 0;
        QString url;
        QString fileName;
        QString senderName;
        int64_t sendTime = 0;
        bool hasDetails = false;

        QString urlDigest() const;
        QString cacheKey() const;
    };

    // picture_view_ui.cpp
    void setupUi();
    QWidget* makeBottomBar();
    void ResizeFrameSize(const QSize& picture);
    void updateNaviButtons(double pointerPosition);
    void setCaption(const Item& item, qint64 size);

    // picture_view.cpp
    void setItems(std::vector<Item> items, int index);
    const Item* current() const;
    bool canStep(int direction) const;
    void step(int direction);
    void refreshImage();
    void onPictureFinished(const QString& id, const QString& localPath, int imageStatus);
    void slotIMMessageRevoked(qint64 msgId);
    void saveImage();
    void onCopy();

    PictureArea* area_ = nullptr;
    QLabel* caption_ = nullptr;
    QAbstractButton* leftButton_ = nullptr;
    QAbstractButton* rightButton_ = nullptr;
    /// Zooming and turning, which a placeholder does not offer.
    QWidget* viewTools_ = nullptr;

    PictureCache cache_;
    std::vector<Item> items_;
    int index_ = 0;
    /// The shown picture's file, which the cache may forget meanwhile. Empty for a placeholder or a notice.
    QString shownPath_;
};
