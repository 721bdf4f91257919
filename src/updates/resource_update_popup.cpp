#include "updates/resource_update_popup.h"

#include "widgets/builders.h"
#include "widgets/frameless_window.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTextEdit>

namespace {

constexpr QSize kSize(350, 310);
constexpr int kCornerGap = 20;
constexpr int kFollowMs = 8;
constexpr int kFollowDragMs = 4;
constexpr char kNotice[] = "更新可能会中断正在进行的 AI 会话或者自动化操作，请选择恰当的时机进行更新";
constexpr char kNoticeStyle[] =
    "QLabel { font-size: 12px; color: #856404; background: #FFF3CD; border-radius: 8px; padding: 8px 12px; }";
constexpr char kChangeLogStyle[] =
    "QTextEdit { border: none; background: transparent; font-size: 13px; color: #4D4D4D; padding: 8px 0; }";
constexpr char kButtonStyle[] =
    "QPushButton { border-radius: 8px; font-size: 12px; font-weight: 500; padding: 8px; outline: none; }";
constexpr char kCancelStyle[] = "QPushButton { background: #F8F9FA; border: 1px solid #E9ECEF; color: #495057; }"
                                "QPushButton:hover { background: #E9ECEF; border-color: #DEE2E6; }";
constexpr char kUpdateStyle[] = "QPushButton { background: #644FFF; border: none; color: #FFFFFF; }"
                                "QPushButton:hover { background: #5744E6; }";

/// By state. Without their texts the buttons are hidden.
constexpr struct {
    const char* title;
    const char* cancel;
    const char* update;
} kTexts[] = {
    {"发现新版本", "稍后再说", "下载更新"},
    {"后台下载中，请稍等...", nullptr, nullptr},
    {"更新已就绪", "忽略", "立即更新"},
};

QPushButton* cardButton(const QString& name, const char* style, int minimumWidth) {
    QPushButton* button = ui::named(name, ui::button({}, QString(kButtonStyle) + style));
    button->setMinimumSize(minimumWidth, 36);
    return button;
}

void label(QPushButton* button, const char* text) {
    button->setText(text);
    button->setVisible(text != nullptr);
}

} // namespace

KVNJSResourceUpdatePopup::KVNJSResourceUpdatePopup(QWidget* parent)
    : QWidget(parent), title_(ui::named("label_title_", ui::label({}, {18, "#1A1A1A", ui::kBold}))),
      versions_(ui::named("label_version_", ui::label({}, {12, "#666666"}))),
      changeLogView_(ui::named("textEdit_change_log_", new QTextEdit)),
      notice_(ui::named("label_notice_", new QLabel(kNotice))),
      cancelButton_(cardButton("pushButton_cancel_", kCancelStyle, 80)),
      updateButton_(cardButton("pushButton_update_", kUpdateStyle, 76)) {
    setObjectName("KVNJSResourceUpdatePopup");
    setWindowTitle("资源更新");
    ui::makeTranslucent(this, Qt::Tool);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    buildCard();
    setState(State::Ready);

    connect(updateButton_, &QPushButton::clicked, this, &KVNJSResourceUpdatePopup::onUpdateClicked);
    connect(cancelButton_, &QPushButton::clicked, this, &KVNJSResourceUpdatePopup::onCancelClicked);
    followTimer_.setTimerType(Qt::PreciseTimer);
    connect(&followTimer_, &QTimer::timeout, this, &KVNJSResourceUpdatePopup::reposition);
    setAnchor(parent);
}

void KVNJSResourceUpdatePopup::buildCard() {
    changeLogView_->setReadOnly(true);
    changeLogView_->setWordWrapMode(QTextOption::WordWrap);
    changeLogView_->setStyleSheet(kChangeLogStyle + ui::scrollBarStyle(20));
    notice_->setWordWrap(true);
    notice_->setStyleSheet(kNoticeStyle);

    QWidget* buttons =
        ui::box("horizontalWidget", ui::row({.spacing = 12}, {ui::Stretch{}, cancelButton_, updateButton_}));
    buttons->setMinimumHeight(36);
    QLayout* content = ui::column({ui::all(16)}, {title_,
                                                  ui::Space{4},
                                                  versions_,
                                                  ui::Space{8},
                                                  {changeLogView_, 1},
                                                  ui::Space{16},
                                                  notice_,
                                                  ui::Space{20},
                                                  buttons});
    ui::setShadowedCard(this, ui::card("widget_bg_", ui::color::kWhite, 16, content, "1px solid #EDEDED"), {}, 10);
    resize(kSize);
}

void KVNJSResourceUpdatePopup::setVersions(const QString& current, const QString& offered) {
    versions_->setText("新版本 " + offered + "，当前版本 " + current);
}

void KVNJSResourceUpdatePopup::setChangeLog(const QString& text) {
    changeLog_ = text;
    showDownloadError({});
}

void KVNJSResourceUpdatePopup::showDownloadError(const QString& error) {
    changeLogView_->setPlainText(error.isEmpty() ? changeLog_ : changeLog_ + "\n\n" + error);
    // The error must not lie out of sight below a long change log.
    changeLogView_->moveCursor(error.isEmpty() ? QTextCursor::Start : QTextCursor::End);
}

void KVNJSResourceUpdatePopup::setState(State state) {
    state_ = state;
    const auto& texts = kTexts[static_cast<int>(state)];
    title_->setText(texts.title);
    label(cancelButton_, texts.cancel);
    label(updateButton_, texts.update);
    if (state != State::Downloading)
        notice_->setVisible(state == State::Ready);
    if (state == State::Available)
        showDownloadError({});
}

void KVNJSResourceUpdatePopup::onUpdateClicked() {
    if (state_ == State::Available) {
        emit sigStartDownload();
    } else if (state_ == State::Ready) {
        dismiss();
        emit sigStartUpdate();
    }
}

void KVNJSResourceUpdatePopup::onCancelClicked() {
    if (state_ == State::Downloading)
        return;
    dismiss();
    emit sigBtnClicked();
}

void KVNJSResourceUpdatePopup::showAt(QWidget* widget) {
    if (closing_)
        return;
    hiddenWithAnchor_ = false;
    setAnchor(widget ? widget : parentWidget());
    reposition();
    show();
    raise();
    activateWindow();
}

void KVNJSResourceUpdatePopup::dismiss() {
    closing_ = true;
    setAnchor(nullptr);
    hide();
    deleteLater();
}

void KVNJSResourceUpdatePopup::setAnchor(QWidget* widget) {
    if (anchor_) {
        anchor_->removeEventFilter(this);
        anchor_->disconnect(this);
    }
    anchor_ = widget;
    if (widget)
        widget->installEventFilter(this);
    if (const auto* window = qobject_cast<cKVNFrameLessWnd*>(widget)) {
        connect(window, &cKVNFrameLessWnd::Sig_MousePress, this, &KVNJSResourceUpdatePopup::onAnchorDragStarted);
        connect(window, &cKVNFrameLessWnd::Sig_MouseRelese, this, &KVNJSResourceUpdatePopup::onAnchorDragEnded);
        connect(window, &cKVNFrameLessWnd::Sig_ExitMove, this, &KVNJSResourceUpdatePopup::onAnchorDragEnded);
    }
}

void KVNJSResourceUpdatePopup::onAnchorDragStarted() {
    followTimer_.setInterval(kFollowDragMs);
    reposition();
}

void KVNJSResourceUpdatePopup::onAnchorDragEnded() {
    followTimer_.setInterval(kFollowMs);
    reposition();
}

void KVNJSResourceUpdatePopup::reposition() {
    if (anchor_ && !anchor_->isVisible())
        return hideWithAnchor();
    const QRect area = anchor_ ? anchor_->window()->frameGeometry() : QGuiApplication::primaryScreen()->geometry();
    const QPoint corner(area.x() + area.width() - width() - kCornerGap,
                        area.y() + area.height() - height() - kCornerGap);
    if (pos() != corner)
        move(corner);
}

void KVNJSResourceUpdatePopup::hideWithAnchor() {
    if (!isVisible())
        return;
    hiddenWithAnchor_ = true;
    hide();
}

void KVNJSResourceUpdatePopup::showWithAnchor() {
    if (!std::exchange(hiddenWithAnchor_, false))
        return;
    reposition();
    show();
}

bool KVNJSResourceUpdatePopup::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)
            onAnchorDragStarted();
        break;
    case QEvent::MouseButtonRelease:
        onAnchorDragEnded();
        break;
    case QEvent::Move:
    case QEvent::Resize:
        reposition();
        break;
    case QEvent::Show:
        showWithAnchor();
        break;
    case QEvent::Hide:
        hideWithAnchor();
        break;
    default:
        break;
    }
    return false;
}

void KVNJSResourceUpdatePopup::showEvent(QShowEvent*) {
    if (anchor_)
        followTimer_.start(kFollowMs);
}

void KVNJSResourceUpdatePopup::hideEvent(QHideEvent*) {
    followTimer_.stop();
}

void KVNJSResourceUpdatePopup::closeEvent(QCloseEvent*) {
    dismiss();
}
