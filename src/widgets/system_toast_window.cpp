#include "widgets/system_toast_window.h"

#include "base/shell_actions.h"
#include "widgets/builders.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

constexpr int kVisibleMs = 5000;
constexpr QSize kSize(460, 92);
constexpr int kScreenMargin = 16;
constexpr int kLogoSide = 40;
constexpr int kCloseSide = 26;
/// The margins of the row and the gaps in it.
constexpr int kGapsWidth = 70;
constexpr int kMinimumTextWidth = 120;
constexpr char kViewStyle[] =
    "QPushButton { background: #FFFFFF; border: 1px solid #111827; color: #111827; border-radius: 17px; outline: none;"
    "              font-size: 14px; font-weight: 600; padding-left: 20px; padding-right: 20px; }"
    "QPushButton:hover { background: #F3F4F6; }"
    "QPushButton:pressed { background: #E5E7EB; }";

// Only the GUI thread touches these.
bool toastEnabled = false;
QPointer<KVNSystemToastWindow> toastWindow;

/// At once when this is the GUI thread, and queued otherwise.
template <class Function>
void onGuiThread(Function function) {
    if (QCoreApplication* application = QCoreApplication::instance())
        QMetaObject::invokeMethod(application, std::move(function));
}

void setOneLine(QLabel* label, const QString& text, int width) {
    label->setMaximumWidth(width);
    label->setText(label->fontMetrics().elidedText(text.simplified(), Qt::ElideRight, width));
}

} // namespace

KVNSystemToastWindow::KVNSystemToastWindow()
    : titleLabel_(ui::named("titleLabel", ui::label({}, {18, ui::color::kHeading, ui::kBold}))),
      contentLabel_(ui::named("contentLabel", ui::label({}, {14, ui::color::kMuted}))),
      viewButton_(ui::button("查看", kViewStyle)) {
    ui::makeTranslucent(this, Qt::Tool | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kSize);

    viewButton_->setFixedHeight(34);
    QLabel* logo = ui::pictureLabel(QPixmap(ui::kLogo), {kLogoSide, kLogoSide});
    QToolButton* closeButton = ui::closeButton(kCloseSide, 22);
    QLayout* texts = ui::column({.spacing = 6}, {ui::Stretch{}, titleLabel_, contentLabel_, ui::Stretch{}});
    QLayout* content = ui::row({{18, 8, 16, 10}, 12}, {logo, {texts, 1}, viewButton_, {closeButton, 0, Qt::AlignTop}});
    setLayout(ui::column({}, {ui::card("system_toast_panel", ui::color::kWhite, 16, content)}));
    ensurePolished();

    autoHideTimer_.setSingleShot(true);
    connect(&autoHideTimer_, &QTimer::timeout, this, &QWidget::hide);
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);
    connect(viewButton_, &QPushButton::clicked, this, &KVNSystemToastWindow::onViewClicked);
}

void KVNSystemToastWindow::showToast(const QString& title, const QString& content, const QString& link) {
    onGuiThread([=] {
        if (!toastEnabled)
            return;
        if (!toastWindow)
            toastWindow = new KVNSystemToastWindow;
        toastWindow->setContent(title, content, link);
        toastWindow->showInCorner();
    });
}

void KVNSystemToastWindow::setToastEnabled(bool enabled) {
    onGuiThread([enabled] {
        toastEnabled = enabled;
        if (!enabled && toastWindow)
            toastWindow->hide();
    });
}

void KVNSystemToastWindow::setContent(const QString& title, const QString& content, const QString& link) {
    link_ = link;
    const int taken = kLogoSide + viewButton_->sizeHint().width() + kCloseSide + kGapsWidth;
    const int textWidth = std::max(width() - taken, kMinimumTextWidth);
    setOneLine(titleLabel_, title, textWidth);
    setOneLine(contentLabel_, content, textWidth);
}

void KVNSystemToastWindow::showInCorner() {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().topRight() + QPoint(-width() - kScreenMargin, kScreenMargin));
    show();
    raise();
    autoHideTimer_.start(kVisibleMs);
}

void KVNSystemToastWindow::onViewClicked() {
    if (!link_.isEmpty())
        ShellActions::current().openLinkInMainWindow(link_);
    hide();
}

void KVNSystemToastWindow::hideEvent(QHideEvent* event) {
    autoHideTimer_.stop();
    QWidget::hideEvent(event);
}
