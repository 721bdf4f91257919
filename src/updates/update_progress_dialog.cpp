#include "updates/update_progress_dialog.h"

namespace {

constexpr int kWaitingTickMs = 150;
constexpr int kWaitingLimit = 92;
constexpr int kEndingTickMs = 66;
constexpr int kComplete = 100;
constexpr int kSuccessShownMs = 1500;
constexpr int kFailureShownMs = 2000;
constexpr char kFailureColor[] = "#F44336";

/// The bar slows down as it fills.
int stepAt(int progress) {
    return progress < 40 ? 6 : progress < 80 ? 4 : 2;
}

} // namespace

UpdateProgressDialog::UpdateProgressDialog() {
    setText("正在更新资源");
    animate(kWaitingTickMs, &UpdateProgressDialog::stepWhileWaiting);
}

void UpdateProgressDialog::succeed() {
    animate(kEndingTickMs, &UpdateProgressDialog::stepToEnd);
}

void UpdateProgressDialog::fail(const QString& error) {
    timer_.stop();
    setBarColor(kFailureColor);
    setText(error.isEmpty() ? tr("资源更新失败，使用之前的资源") : error + tr("，使用之前的资源"));
    QTimer::singleShot(kFailureShownMs, this, &QDialog::close);
}

void UpdateProgressDialog::animate(int intervalMs, void (UpdateProgressDialog::*step)()) {
    timer_.disconnect(this);
    connect(&timer_, &QTimer::timeout, this, step);
    timer_.start(intervalMs);
}

void UpdateProgressDialog::stepWhileWaiting() {
    progress_ = std::min(progress_ + stepAt(progress_), kWaitingLimit);
    setValue(progress_);
    if (progress_ == kWaitingLimit)
        timer_.stop();
}

void UpdateProgressDialog::stepToEnd() {
    setValue(++progress_);
    if (progress_ < kComplete)
        return;
    timer_.stop();
    setText("资源更新成功");
    QTimer::singleShot(kSuccessShownMs, this, &QDialog::close);
}
