// PictureView: its list of pictures, and what the user does with the current one.

#include "pictureviewer/picture_view.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "business/message/message_biz.h"
#include "business/records/message.h"
#include "os/file_dialogs.h"
#include "pictureviewer/picture_area.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace {

constexpr char kWindowKey[] = "KVNShowChatChatPictureView";
constexpr char kRevokedPicture[] = ":/resource/images/PictureViewer/MsgRevoked.svg";
// The window has its size before the picture has arrived.
constexpr QSize kAssumedChatPicture(800, 600);
constexpr QSize kAssumedOtherPicture(500, 500);

PictureView& viewer() {
    if (auto* const existing = dynamic_cast<PictureView*>(KVNQWidgetAssistant::findByKey(kWindowKey)))
        return *existing;
    auto* const view = new PictureView;
    view->registerAs(kWindowKey);
    return *view;
}

/// Does not wait, so nothing can pull the window away from under a caller.
QMessageBox* showNotice(QWidget* parent, QMessageBox::Icon icon, const QString& text) {
    auto* const box = new QMessageBox(icon, "提示", text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return box;
}

} // namespace

void openChatPictureViewer(const std::string& chatId, int64_t msgId, const QString& watermark) {
    PictureView& view = viewer();
    view.lastOpening = {watermark};
    view.loadChatPictures(chatId, msgId);
    view.showAndRaise();
}

void openPictureListViewer(int currentIndex, const QString& urls, const QString& watermark) {
    PictureView& view = viewer();
    view.lastOpening = {watermark};
    view.loadPictureList(currentIndex, urls.split(',', Qt::SkipEmptyParts));
    view.showAndRaise();
}

void openSinglePictureViewer(const QString& url, const QString& fileName, const QString& watermark) {
    PictureView& view = viewer();
    view.lastOpening = {watermark, fileName};
    view.loadPictureList(0, {url});
    view.showAndRaise();
}

QString PictureView::Item::urlDigest() const {
    return hashHexUtf8(url, QCryptographicHash::Md5);
}

QString PictureView::Item::cacheKey() const {
    return msgId > 0 ? QString("im_%1_origin").arg(msgId) : urlDigest();
}

PictureView::PictureView() {
    setWidget(this);
    setupUi();
    connect(&cache_, &PictureCache::pictureFinished, this, &PictureView::onPictureFinished, Qt::QueuedConnection);
    connect(CIMMessageBiz::instance(), &CIMMessageBiz::sigMessageRevoked, this, &PictureView::slotIMMessageRevoked);
}

void PictureView::loadChatPictures(const std::string& chatId, int64_t msgId) {
    std::vector<Item> items;
    for (const TQUIMessage& message : CIMMessageBiz::instance()->GetChatMediaMessages(chatId)) {
        const nlohmann::json details = jsonParse(message.detail.extdata);
        const std::string url = jsonToString(jsonMember(details, "url"));
        items.push_back({.msgId = toQString(message.msgIdText).toLongLong(),
                         .url = toQString(url.empty() ? message.detail.message : url),
                         .fileName = safeFileName(toQString(jsonToString(jsonMember(details, "fileName")))),
                         .senderName = toQString(message.detail.userName),
                         .sendTime = toQString(message.sendTime).toLongLong(),
                         .hasDetails = !message.detail.extdata.empty()});
    }
    const auto position = std::ranges::find(items, msgId, &Item::msgId) - items.begin();
    const int index = static_cast<int>(std::min(position, std::ssize(items) - 1));
    setItems(std::move(items), index);
    if (current()->hasDetails)
        ResizeFrameSize(kAssumedChatPicture);
    refreshImage();
}

void PictureView::loadPictureList(int currentIndex, const QStringList& urls) {
    std::vector<Item> items;
    for (const QString& url : urls)
        items.push_back({.url = url});
    setItems(std::move(items), currentIndex);
    ResizeFrameSize(kAssumedOtherPicture);
    for (const Item& item : items_)
        cache_.requestPicture(item.url, item.cacheKey());
}

void PictureView::setItems(std::vector<Item> items, int index) {
    items_ = std::move(items);
    // An item without a URL gets the placeholder, where no item at all would leave the spinner turning.
    if (items_.empty())
        items_.emplace_back();
    index_ = index >= 0 && index < std::ssize(items_) ? index : 0;
    for (const Item& item : items_)
        cache_.dropFailed(item.cacheKey());
    area_->setLoading();
    leftButton_->hide();
    rightButton_->hide();
}

const PictureView::Item* PictureView::current() const {
    return canStep(0) ? &items_[index_] : nullptr;
}

bool PictureView::canStep(int direction) const {
    return index_ + direction >= 0 && index_ + direction < std::ssize(items_);
}

void PictureView::step(int direction) {
    if (!canStep(direction))
        return;
    index_ += direction;
    (direction < 0 ? leftButton_ : rightButton_)->setVisible(canStep(direction));
    refreshImage();
}

void PictureView::refreshImage() {
    area_->setLoading();
    viewTools_->hide();
    if (const Item* item = current())
        cache_.requestPicture(item->url, item->cacheKey());
}

void PictureView::onPictureFinished(const QString& id, const QString&, int imageStatus) {
    const Item* item = current();
    if (!item || item->cacheKey() != id || !area_->isLoading())
        return;
    const QByteArray bytes = cache_.readPicture(id);
    // The rest of a long list may have pushed it out of the cache while this answer was on its way.
    if (bytes.isEmpty())
        return refreshImage();
    shownPath_ = cache_.localPath(id);
    setCaption(*item, bytes.size());
    area_->showPicture(bytes);
    viewTools_->setVisible(imageStatus == PictureCache::Available);
}

void PictureView::slotIMMessageRevoked(qint64 msgId) {
    const auto revoked = std::ranges::find(items_, msgId, &Item::msgId);
    if (revoked == items_.end())
        return;
    const auto position = revoked - items_.begin();
    items_.erase(revoked);
    if (position != index_) {
        index_ -= position < index_;
        leftButton_->setVisible(leftButton_->isVisible() && canStep(-1));
        rightButton_->setVisible(rightButton_->isVisible() && canStep(1));
        return;
    }

    index_ = 0;
    shownPath_.clear();
    area_->showPicture(readWholeFile(kRevokedPicture).value_or(QByteArray()));
    if (!isVisible())
        return;
    const QMessageBox* notice = showNotice(this, QMessageBox::Information, "消息已被撤回" + QString(20, ' '));
    connect(notice, &QDialog::finished, this, [this, shown = area_->shownImage().cacheKey()] {
        // Unless a page has opened another picture meanwhile.
        if (area_->shownImage().cacheKey() == shown)
            hide();
    });
}

void PictureView::saveImage() {
    // Without the tools, what shows is the spinner or the placeholder.
    if (viewTools_->isHidden() || !current())
        return;
    QString name = current()->fileName;
    const QString suffix = area_->isGif() ? "gif" : name.contains('.') ? fileSuffix(name) : "png";
    if (name.isEmpty())
        name = "图片" + QDateTime::currentDateTime().toString("yyyyMMddhhmmss") + '.' + suffix;

    // The dialog runs the event loop, in which the picture can change and a sign-out can delete the window.
    const QByteArray bytes = area_->bytes();
    const QPointer<PictureView> self(this);
    const QString path =
        os::choosePath({os::FileDialog::Kind::Save, this, tr("Save File"), DirHelper::documentsLocation() + '/' + name,
                        QString("Images (*.%1)").arg(suffix)});
    if (!path.isEmpty() && !writeWholeFile(path, bytes) && self)
        showNotice(this, QMessageBox::Warning, tr("图片未能保存到 %1").arg(path));
}

void PictureView::onCopy() {
    if (area_->isLoading() || shownPath_.isEmpty())
        return;
    const QString copy =
        toQString(UserPathHelper::instance()->tempDir()) + current()->urlDigest() + (area_->isGif() ? ".gif" : ".jpg");
    auto* const data = new QMimeData;
    if (fileExists(copy) || QFile::copy(shownPath_, copy))
        data->setUrls({QUrl::fromLocalFile(copy)});
    data->setImageData(area_->shownImage());
    QGuiApplication::clipboard()->setMimeData(data);
}

void PictureView::closeEvent(QCloseEvent* event) {
    event->setAccepted(isClosing());
    hide();
}
