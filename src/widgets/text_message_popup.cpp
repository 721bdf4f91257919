#include "widgets/text_message_popup.h"

#include "widgets/builders.h"
#include "widgets/read_marks.h"
#include "widgets/ui_helper.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>

namespace {

constexpr char kHeading[] = "消息提醒";
constexpr char kPagerStyle[] =
    "QPushButton { background: #F3F4F6; color: #374151; border: 1px solid #D1D5DB; border-radius: 6px; outline: none;"
    "              font-size: 13px; padding: 6px 16px; }"
    "QPushButton:hover { background: #E5E7EB; }"
    "QPushButton:pressed { background: #D1D5DB; }"
    "QPushButton:disabled { color: #9CA3AF; background: #F9FAFB; border-color: #E5E7EB; }";

QPointer<KVNTextMessagePopup> popupWindow;

} // namespace

KVNTextMessagePopup::KVNTextMessagePopup()
    : titleLabel_(ui::named("titleLabel", ui::label({}, {15, ui::color::kHeading, ui::kBold}))),
      timeLabel_(ui::label({}, {13, ui::color::kHint})), contentLabel_(ui::label({}, {14, ui::color::kBody})),
      pageLabel_(ui::named("pageLabel", ui::label({}, {13, ui::color::kMuted}))),
      prevButton_(ui::button("上一条", kPagerStyle)), nextButton_(ui::button("下一条", kPagerStyle)) {
    setupUi();
}

KVNTextMessagePopup* KVNTextMessagePopup::instance() {
    if (!popupWindow)
        popupWindow = new KVNTextMessagePopup;
    return popupWindow;
}

void KVNTextMessagePopup::setupUi() {
    ui::makeTranslucent(this, Qt::Window);
    setWindowTitle(kHeading);
    setFixedSize(500, 400);
    headerRow_ = buildHeader();
    QLayout* content = ui::column({}, {headerRow_,
                                       ui::separator(ui::color::kCardEdge),
                                       {buildBody(), 1},
                                       ui::separator(ui::color::kCardEdge),
                                       buildPager()});
    ui::setShadowedCard(this, ui::card("text_msg_panel", ui::color::kWhite, 12, content));
}

QWidget* KVNTextMessagePopup::buildHeader() {
    QToolButton* closeButton = ui::closeButton(28, 20);
    connect(closeButton, &QToolButton::clicked, this, &KVNTextMessagePopup::onCloseClicked);
    QLabel* heading = ui::label(kHeading, {16, ui::color::kHeading, ui::kBold});
    QWidget* header = ui::box("headerRow", ui::row({{16, 0, 8, 0}}, {heading, ui::Stretch{}, closeButton}));
    header->setFixedHeight(44);
    return header;
}

QLayout* KVNTextMessagePopup::buildBody() {
    titleLabel_->setWordWrap(true);
    contentLabel_->setWordWrap(true);
    contentLabel_->setTextFormat(Qt::RichText);
    contentLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contentLabel_->setContentsMargins(0, 4, 0, 4);

    auto* scrollArea = new QScrollArea;
    scrollArea->setWidgetResizable(true);
    scrollArea->setWidget(contentLabel_);
    scrollArea->setStyleSheet("QScrollArea, QScrollArea > QWidget { background: transparent; border: none; }" +
                              ui::scrollBarStyle(30));
    return ui::column({{20, 16, 20, 12}, 8}, {titleLabel_, timeLabel_, {scrollArea, 1}});
}

QWidget* KVNTextMessagePopup::buildPager() {
    connect(prevButton_, &QPushButton::clicked, this, &KVNTextMessagePopup::onPrevClicked);
    connect(nextButton_, &QPushButton::clicked, this, &KVNTextMessagePopup::onNextClicked);
    QWidget* pager = ui::box("pagerRow", ui::row({{16, 0, 16, 0}, 12},
                                                 {prevButton_, ui::Stretch{}, pageLabel_, ui::Stretch{}, nextButton_}));
    pager->setFixedHeight(48);
    return pager;
}

void KVNTextMessagePopup::addMessage(qint64 msgId, const QString& title, const QString& content, qint64 sentTime) {
    auto message = std::ranges::find(messages_, msgId, &TextPopupMessage::msgId);
    if (message == messages_.end()) {
        const QString timeText = QDateTime::fromMSecsSinceEpoch(sentTime).toString("yyyy年MM月dd日 HH:mm:ss");
        messages_.push_front({msgId, title, content, timeText});
        message = messages_.begin();
    }
    display(static_cast<int>(message - messages_.begin()));
    if (!isVisible())
        KVNUIHelper::moveToPrimaryScreenCenter(this);
    KVNUIHelper::bringToFront(this);
}

void KVNTextMessagePopup::display(int index) {
    const int count = static_cast<int>(messages_.size());
    if (index < 0 || index >= count)
        return;
    currentIndex_ = index;
    TextPopupMessage& message = messages_[index];
    titleLabel_->setText(message.title);
    timeLabel_->setText(message.timeText);
    contentLabel_->setText(message.content);
    pageLabel_->setText(QString("%1/%2").arg(index + 1).arg(count));
    prevButton_->setEnabled(index > 0);
    nextButton_->setEnabled(index < count - 1);
    reportRead(message);
}

void KVNTextMessagePopup::reportRead(TextPopupMessage& message) {
    if (std::exchange(message.read, true))
        return;
    readmarks::storeRead(message.msgId);
    readmarks::reportRead(message.msgId, this, [this] { emit sigMessageMarkedRead(); });
}

void KVNTextMessagePopup::onCloseClicked() {
    hide();
    messages_.clear();
    currentIndex_ = -1;
}

void KVNTextMessagePopup::closeEvent(QCloseEvent*) {
    onCloseClicked();
}

void KVNTextMessagePopup::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && headerRow_->rect().contains(headerRow_->mapFrom(this, event->pos())))
        drag_.press(event);
}

void KVNTextMessagePopup::mouseMoveEvent(QMouseEvent* event) {
    drag_.move(event->globalPos());
}

void KVNTextMessagePopup::mouseReleaseEvent(QMouseEvent*) {
    drag_.release();
}
