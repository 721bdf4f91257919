#include "widgets/input_edit.h"

#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/dynamic_code.h"

#include <QKeyEvent>

namespace {

constexpr int kResendSeconds = 60;
constexpr int kTickMs = 1000;
constexpr QSize kIconSize(16, 16);
constexpr QMargins kPartMargins(12, 0, 12, 0);
constexpr QMargins kPictureCodeMargins(12, 1, 4, 1);
constexpr QMargins kTextMargins(36, 0, 58, 0);
constexpr int kTextMarginWithoutIcon = 12;
constexpr char kPhonePrefix[] = "+86";
constexpr QKeySequence::StandardKey kKeysBarredFromPasswords[] = {QKeySequence::SelectAll, QKeySequence::Copy,
                                                                  QKeySequence::Paste, QKeySequence::Cut};

QPixmap picture(const QString& name) {
    return QPixmap(QString(":/resource/images/uicomponent/%1.svg").arg(name));
}

QLabel* icon(const QString& name) {
    return ui::pictureLabel(picture(name), kIconSize);
}

QPushButton* innerButton(const QString& objectName, const QString& text, const QString& style) {
    QPushButton* button = ui::named(objectName, ui::button(text, style));
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QPushButton* iconButton(const QString& objectName, const QIcon& icon) {
    QPushButton* button = innerButton(objectName, {}, ui::iconButtonStyle());
    button->setIcon(icon);
    button->setIconSize(kIconSize);
    button->setFixedSize(kIconSize);
    return button;
}

QIcon eyeIcon() {
    QIcon icon(picture("show_pwd"));
    icon.addPixmap(picture("hide_pwd"), QIcon::Normal, QIcon::On);
    return icon;
}

QString getCodeStyle() {
    const QString brandColor = KVNGlobalConfig::instance()->app().brandColor;
    return ui::linkButtonStyle({14, brandColor}, brandColor) +
           QString("QPushButton:disabled { color: %1; }").arg(ui::color::kDisabledText);
}

} // namespace

KVNInputEdit::KVNInputEdit(QWidget* parent)
    : QLineEdit(parent), accountIcon_(icon("user")), passwordIcon_(icon("pwd")), pictureCodeIcon_(icon("verify")),
      smsCodeIcon_(icon("shield")), clearButton_(iconButton("clearButton", picture("clear_input"))),
      eyeButton_(iconButton("eyeButton", eyeIcon())),
      getCodeButton_(innerButton("getCodeButton", tr("获取验证码"), getCodeStyle())),
      spinButton_(iconButton("spinButton", picture("spinbox"))),
      resetButton_(iconButton("resetButton", picture("reset"))), dynamicCode_(new dynamicCode) {
    setupUi();
    setEditType(Account);
}

void KVNInputEdit::setupUi() {
    setContextMenuPolicy(Qt::NoContextMenu);
    eyeButton_->setCheckable(true);
    dynamicCode_->setFixedWidth(80);
    dynamicCode_->setStyleSheet("border:none;");
    setLayout(ui::row({kPartMargins, 10},
                      {accountIcon_, passwordIcon_, pictureCodeIcon_, smsCodeIcon_, ui::Stretch{}, clearButton_,
                       eyeButton_, getCodeButton_, spinButton_, resetButton_, dynamicCode_}));

    connect(&countdownTimer_, &QTimer::timeout, this, &KVNInputEdit::Slot_verify_update);
    connect(getCodeButton_, &QPushButton::clicked, this, &KVNInputEdit::Sig_get_verifycode);
    connect(spinButton_, &QPushButton::clicked, this, &KVNInputEdit::Sig_spin_clicked);
    connect(resetButton_, &QPushButton::clicked, this, &KVNInputEdit::Sig_reset_shortcutkey);
    connect(clearButton_, &QPushButton::clicked, this, &KVNInputEdit::Slot_clear);
    connect(eyeButton_, &QPushButton::clicked, this, &KVNInputEdit::Slot_eye_clicked);
    connect(this, &QLineEdit::textChanged, this, &KVNInputEdit::Slot_text_changed);
}

void KVNInputEdit::setEditType(int type) {
    type_ = type;
    const std::pair<QWidget*, EditType> parts[] = {
        {accountIcon_, Account},         {passwordIcon_, Password},   {eyeButton_, Password},
        {pictureCodeIcon_, PictureCode}, {dynamicCode_, PictureCode}, {smsCodeIcon_, SmsCode},
        {getCodeButton_, SmsCode},       {spinButton_, Spin},         {resetButton_, ShortcutReset}};
    for (const auto& [part, owner] : parts)
        part->setVisible(type == owner);

    eyeButton_->setChecked(type == Password);
    Slot_eye_clicked();
    Slot_text_changed();
    layout()->setContentsMargins(type == PictureCode ? kPictureCodeMargins : kPartMargins);
    setTextMargins(kTextMargins);
}

void KVNInputEdit::setLeftIcon(const QString& path) {
    if (path == kPhonePrefix)
        showPhonePrefix();
    else
        setIcon(accountIcon_, path);
}

void KVNInputEdit::showPhonePrefix() {
    accountIcon_->clear();
    if (!phonePrefix_) {
        phonePrefix_ = ui::label(kPhonePrefix, {16, "#161616"});
        phonePrefix_->setParent(this);
        phonePrefix_->show();
        phonePrefix_->adjustSize();
    }
    phonePrefix_->move(6, (height() - phonePrefix_->height()) / 2 + 1);
}

void KVNInputEdit::setIcon(QLabel* icon, const QString& path) {
    if (!path.isEmpty()) {
        icon->setPixmap(QPixmap(path));
        return;
    }
    icon->hide();
    QMargins margins = textMargins();
    margins.setLeft(kTextMarginWithoutIcon);
    setTextMargins(margins);
}

void KVNInputEdit::hideClearButton() {
    clearButton_->hide();
}

void KVNInputEdit::Slot_get_verifycode_end(bool succeed) {
    if (!succeed)
        return;
    countdown_ = kResendSeconds;
    countdownTimer_.start(kTickMs);
}

void KVNInputEdit::Slot_verify_update() {
    getCodeButton_->setEnabled(countdown_ == 0);
    if (countdown_ > 0) {
        getCodeButton_->setText(tr("%1秒后重新发送").arg(countdown_--));
    } else {
        getCodeButton_->setText(tr("获取验证码"));
        countdownTimer_.stop();
    }
}

void KVNInputEdit::Slot_clear() {
    // Unlike clear(), setText() also forgets the undo history.
    if (type_ == Password)
        setText({});
    else
        clear();
}

void KVNInputEdit::Slot_eye_clicked() {
    setEchoMode(eyeButton_->isChecked() ? QLineEdit::Password : QLineEdit::Normal);
}

void KVNInputEdit::Slot_text_changed() {
    clearButton_->setVisible(!text().isEmpty() && type_ != Spin && type_ != ShortcutReset && !isReadOnly());
    setModified(true);
}

/// Not passed on: the line edit would copy to the X selection or paste from it, passwords included.
void KVNInputEdit::mouseReleaseEvent(QMouseEvent*) {
    if (type_ == Spin)
        emit Sig_spin_clicked();
}

void KVNInputEdit::keyPressEvent(QKeyEvent* event) {
    if (type_ == Password) {
        if (std::ranges::any_of(kKeysBarredFromPasswords, [event](auto key) { return event->matches(key); }))
            return;
        if (event->key() == Qt::Key_Z && event->modifiers() == Qt::ControlModifier) {
            event->ignore();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}
