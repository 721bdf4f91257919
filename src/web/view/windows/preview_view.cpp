#include "web/view/windows/preview_view.h"

#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/task_pool.h"
#include "business/session/login_biz.h"
#include "net/http/http_request.h"
#include "web/view/cef_view.h"
#include "widgets/builders.h"
#include "widgets/file_dialogs.h"
#include "widgets/ui_helper.h"

#include <QCloseEvent>
#include <QFileInfo>

namespace {

constexpr QSize kMinimumSize{800, 600};
constexpr QSize kIconSize{24, 24};
constexpr int kBarHeight = 30;
constexpr char kIconPath[] = ":/resource/images/PreviewView/%1.svg";
constexpr char kDownloadStyle[] = "QPushButton { background-color: transparent; border-radius: 15px; }"
                                  "QPushButton:hover { background-color: #80c7c7c7; }"
                                  "QPushButton:pressed { background-color: #80808080; }";

/// The first whose text occurs anywhere in the suffix wins.
constexpr std::pair<const char*, const char*> kIconsBySuffix[] = {
    {"pdf", "PDF"},     {"ppt", "PowerPoint"}, {"xls", "Excel"},  {"doc", "word"},        {"txt", "Text"},
    {"log", "Text"},    {"jpg", "image"},      {"jpeg", "image"}, {"gif", "image"},       {"bmp", "image"},
    {"png", "image"},   {"svg", "image"},      {"ai", "AI"},      {"keynote", "keynote"}, {"zip", "package"},
    {"rar", "package"}, {"mp4", "video"},      {"avi", "video"},  {"ps", "Ps"},           {"sketch", "Sketch"},
};

KVNWebPreviewView* theWindow = nullptr;

/// The sender has chosen the URL, so only the platform's own hosts get the login cookies.
void download(const QString& url, const QString& savePath) {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const std::string fullUrl = config.getFullUrl(url).toStdString();
    const http::Fields cookies = config.isTrustedHost(fullUrl) ? CLoginBiz::instance()->cookies() : http::Fields();
    if (!KVNHttpRequest().SyncDownloadFile(fullUrl, cookies, savePath))
        LOG_WARN("[UI] the previewed file was not saved as {}", savePath);
}

} // namespace

KVNWebPreviewView* KVNWebPreviewView::instance() {
    if (!theWindow)
        theWindow = new KVNWebPreviewView;
    return theWindow;
}

void KVNWebPreviewView::dismiss() {
    if (theWindow)
        theWindow->hideAndEmpty();
}

KVNWebPreviewView::KVNWebPreviewView()
    : QWidget(nullptr, Qt::Dialog), view_(KVNCefView::create(this)), icon_(ui::pictureLabel({}, kIconSize)),
      name_(ui::named("name", ui::label({}, {.size = 13}))) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("preview"));
    setMinimumSize(kMinimumSize);
    resize(view_->browserSize());
    setLayout(ui::column({}, {{view_, 1}, initTitleBar()}));
    connect(view_, &KVNWebViewAdapter::sigWebViewDestroyed, this, &KVNWebPreviewView::slotBrowserDestroyed);
    view_->init();
}

QWidget* KVNWebPreviewView::initTitleBar() {
    QPushButton* const button = ui::named("download", ui::button({}, kDownloadStyle));
    button->setFixedSize(kBarHeight, kBarHeight);
    button->setIcon(QIcon(QString(kIconPath).arg("download")));
    connect(button, &QPushButton::clicked, this, &KVNWebPreviewView::onDownload);

    QWidget* const bar = ui::box("bar", ui::row({{10, 0, 10, 0}, 5}, {icon_, {name_, 1}, button}));
    bar->setFixedHeight(kBarHeight);
    return bar;
}

QString KVNWebPreviewView::iconPathOf(const QString& fileName) {
    const QString suffix = QFileInfo(fileName).suffix();
    for (const auto& [text, icon] : kIconsBySuffix) {
        if (suffix.contains(text, Qt::CaseInsensitive))
            return QString(kIconPath).arg(icon);
    }
    return QString(kIconPath).arg("Generic");
}

void KVNWebPreviewView::showPreview(const File& file) {
    file_ = file;
    const QString sent = QDateTime::fromMSecsSinceEpoch(file.sendTime).toString("MM/dd HH:mm");
    name_->setText(file.name + "  " + tr("(From") + file.senderName + '|' + sent + tr(")"));
    icon_->setPixmap(QPixmap(iconPathOf(file.name)));
    // An empty URL would leave the last file on show under the new name.
    view_->load(file.previewUrl.isEmpty() ? "about:blank" : file.previewUrl);
    KVNUIHelper::moveToCursorScreenCenter(this);
    KVNUIHelper::bringToFront(this);
}

void KVNWebPreviewView::onDownload() {
    // Another preview may come while the dialog is open.
    const File file = file_;
    if (file.url.isEmpty())
        return;
    if (const QString path = saveFileDialog(this, safeFileName(file.name)); !path.isEmpty())
        KVNPlatform::KVNTaskPool::instance()->runInThreadPool([file, path] { download(file.url, path); });
}

void KVNWebPreviewView::hideAndEmpty() {
    file_ = {};
    name_->clear();
    icon_->clear();
    view_->load("about:blank");
    hide();
}

void KVNWebPreviewView::closeEvent(QCloseEvent* event) {
    if (closing_)
        return;
    event->ignore();
    if (isFullScreen())
        showNormal();
    else
        hideAndEmpty();
}

void KVNWebPreviewView::slotBrowserDestroyed() {
    if (!std::exchange(closing_, true))
        theWindow = nullptr;
    close();
}
