#include "updates/downloading_package_view.h"

#include "base/log.h"
#include "base/task_pool.h"
#include "os/desktop.h"
#include "updates/installer_card.h"
#include "updates/installer_download.h"
#include "widgets/builders.h"
#include "widgets/ui_helper.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QProgressBar>

namespace {

constexpr int kComplete = 100;
constexpr std::chrono::milliseconds kReportInterval{100};
constexpr int kRowHeight = 40;
constexpr char kPicture[] = ":/resource/images/upgrade/update_loading_v2.svg";
constexpr char kBarStyle[] = "QProgressBar { border: none; border-radius: 5px; background: #F6F8FD; }"
                             "QProgressBar::chunk { border-radius: 5px;"
                             "  background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #644FFF, stop:1 #B700FF); }";

} // namespace

DownloadingPackageView* DownloadingPackageView::showDownload(const QString& url, const QString& version, bool forced) {
    auto* window = new DownloadingPackageView(version, forced);
    window->startDownload(url);
    KVNUIHelper::moveToCursorScreenCenter(window);
    window->show();
    return window;
}

DownloadingPackageView::DownloadingPackageView(const QString& version, bool forced)
    : version_(version), forced_(forced),
      title_(ui::named("label_title_", ui::label({}, {20, ui::color::kText, ui::kMedium}))),
      subtitle_(ui::named("label_subtitle_", ui::label({}, {14, ui::color::kDisabledText}))),
      bar_(ui::named("progressBar", new QProgressBar)) {
    setObjectName("DownloadingPackageForm");
    ui::makeTranslucent(this, Qt::Tool);

    subtitle_->setAlignment(Qt::AlignCenter);
    bar_->setFixedHeight(10);
    bar_->setTextVisible(false);
    bar_->setStyleSheet(kBarStyle);
    QWidget* statusRow = ui::box("widget_subtitle_row_", ui::row({{12, 4, 12, 4}}, {subtitle_}));
    QWidget* barRow = ui::box("widget_progress_container_", ui::row({{0, 15, 0, 15}}, {bar_}));
    statusRow->setFixedHeight(kRowHeight);
    barRow->setFixedHeight(kRowHeight);

    QPushButton* closeButton = updates::makeCloseButton();
    updates::setInstallerCard(
        this, "widget_card_", 260, closeButton,
        ui::column({}, {updates::makeHeader("topImage", kPicture, 48, title_), statusRow, barRow}));
    closeButton->setHidden(forced);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
}

void DownloadingPackageView::startDownload(const QString& url) {
    updateStatus(0, Phase::Downloading);
    downloading_ = true;
    request_.setProgressDelegate(this);
    request_.setReportInterval(kReportInterval);
    KVNPlatform::KVNTaskPool::instance()->runInThreadPool([this, url] {
        const QString path = updates::downloadInstaller(request_, url, version_);
        KVNPlatform::KVNTaskPool::instance()->postToMainThread([this, path] { FinishDownloadPackage(path); });
    });
}

int DownloadingPackageView::OnProgress(const std::string&, const std::string&, int64_t total, int64_t done, bool) {
    const int percent = total > 0 ? static_cast<int>(done * kComplete / total) : 0;
    QMetaObject::invokeMethod(
        this, [this, percent] { updateStatus(percent, percent >= kComplete ? Phase::Finished : Phase::Downloading); });
    return 0;
}

void DownloadingPackageView::FinishDownloadPackage(const QString& installerPath) {
    if (installerPath.isEmpty()) {
        updateStatus(bar_->value(), Phase::Failed);
    } else {
        updateStatus(kComplete, Phase::Finished);
        if (!request_.IsCanceled())
            openInstaller(installerPath);
    }
    downloading_ = false;
    close();
}

void DownloadingPackageView::openInstaller(const QString& path) {
    LOG_INFO("DownloadingPackageView::FinishDownloadPackage open: {}", path);
    if (!os::openUrl(QUrl::fromLocalFile(path)))
        QMessageBox::warning(this, "警告", QString("无法识别映像%1\n").arg(path.section('/', -1)));
}

void DownloadingPackageView::updateStatus(int percent, Phase phase) {
    const auto show = [this](const QString& title, const QString& status) {
        title_->setText(title);
        subtitle_->setText('v' + version_ + ' ' + status);
    };
    bar_->setValue(percent);
    switch (phase) {
    case Phase::Downloading:
        return show("正在下载更新", QString("下载中，请稍后... %1%").arg(percent));
    case Phase::Finished:
        return show("下载完成", "下载完成，正在启动安装程序...");
    case Phase::Failed:
        return show("下载失败", "下载失败，请检查网络后重试");
    }
}

void DownloadingPackageView::closeEvent(QCloseEvent* event) {
    event->setAccepted(!downloading_);
    if (downloading_ && !forced_) {
        request_.Cancel();
        hide();
    }
}
