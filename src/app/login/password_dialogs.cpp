#include "app/login/password_dialogs.h"

#include "app/login/account_requests.h"
#include "app/login/login_style.h"
#include "app/login/page_parts.h"
#include "base/global_config.h"
#include "widgets/builders.h"
#include "widgets/error_tips.h"
#include "widgets/placement.h"

#include <QEvent>

namespace {

constexpr QSize kChangeSize(440, 646);
constexpr QSize kForgetSize(440, 615);
constexpr int kTipsMargins = 88;
constexpr int kTipsTop = 110;
constexpr int kTipsVisibleMs = 3000;
constexpr std::chrono::seconds kCloseDelay(3);
constexpr int kTitleRowHeight = 44;
constexpr int kBackIconSide = 20;
constexpr int kShadowBlur = 20;
constexpr int kShadowMargin = 20;

constexpr char kBackTextStyle[] = "font-size: 14px; color: #5C626B;";
constexpr char kHintStyle[] = "font-weight: 600; font-size: 12px; color: #675CFF;";
constexpr char kTitleStyle[] = "font-weight: 600; font-size: 20px; color: #262A30;";

const PasswordDialog::Look& changeLook() {
    static const PasswordDialog::Look look{
        .backText = "设置",
        .formMargins = {32, 10, 32, 0},
        .topSpace = 30,
        .titleHeight = 20,
        .fieldStyle = "QLineEdit{background: #FFFFFF;border: 1px solid #EBEBEB;border-radius: 24px;padding-left: 20px;"
                      "font-weight:400;font-size:16px;color:#262A30;}QLineEdit:focus{border: 1px solid %1;}",
        .buttonStyle = "QPushButton { background: %1;border-radius: 24px;font-weight: 500;font-size: 16px;"
                       "color: #FFFFFF;}QPushButton:disabled {background: #802277FF;}",
        .hint = "修改成功后如退到登录页,请使用新密码重新登录",
        .cornerRadius = 16,
        .formStyle = "QWidget{background: transparent;}QLabel{font-weight: 400;font-size: 14px;color: #5C626B;}",
    };
    return look;
}

const PasswordDialog::Look& forgetLook() {
    static const PasswordDialog::Look look{
        .backText = "返回",
        .formMargins = {32, 10, 32, 32},
        .titleHeight = 40,
        .fieldStyle =
            "QLineEdit{background: #FFFFFF;border: 1px solid #CBCFD6;border-radius: 24px;font-weight:400;"
            "font-size:16px;color:#262A30;letter-spacing:0;}QLineEdit:focus{border-style:solid;border-width:1px;"
            "border-radius: 24px;border:1px solid %1;}QLineEdit:disabled{background: #FFFFFF;border: 1px solid "
            "#CBCFD6;border-radius: 24px;font-weight:400;font-size:16px;color:#959BA3;letter-spacing:0;}",
        .buttonStyle = "QPushButton { background: %1;border-radius: 24px;font-weight: 400;font-size: 16px;"
                       "color: #FFFFFF;}QPushButton:disabled {border:1px solid  #D9D9D9;border-radius: 24px;"
                       "color: #FFFFFF;background: #b1A7FF;}",
        .cornerRadius = 12,
        .formStyle = "QWidget{background: transparent;}QLabel{font-weight: 400;font-size: 14px;color: #5C626B;}",
    };
    return look;
}

const QWidget* rootOf(const QWidget* widget) {
    while (widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

// The settings form lies above this folder, and so is known by its class name.
constexpr char kSettingsForm[] = "KVNSettingsForm";
/// Over the settings form, the dialog leaves this much of it on every side.
constexpr int kSettingsFormMargin = 20;

bool isInSettingsForm(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget->inherits(kSettingsForm))
            return true;
    }
    return false;
}

QLabel* passingClicks(QLabel* label) {
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

} // namespace

PasswordDialog::PasswordDialog(const QString& title, const char* submitName, const QString& submitText, QWidget* parent)
    : QDialog(parent), title_(ui::named("label_main_title_", new QLabel)),
      submit_(makeLoginButton(submitName, submitText)) {
    ui::makeTranslucent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    title_->setStyleSheet(kTitleStyle);
    setTitle(title);
    connect(submit_, &QPushButton::clicked, this, &PasswordDialog::slotSubmit);
}

QWidget* PasswordDialog::makeCard(const Look& look, const QList<KVNInputEdit*>& fields, const char* repeatedName,
                                  bool passwordIcons) {
    newPassword_ = makeLoginField("lineEdit_new_pwd_", KVNInputEdit::Password, "请输入新密码", passwordIcons);
    repeated_ = makeLoginField(repeatedName, KVNInputEdit::Password, "再次确认新密码", passwordIcons);
    fields_ = fields + QList{newPassword_, repeated_};
    title_->setMaximumHeight(look.titleHeight);
    submit_->setStyleSheet(look.buttonStyle.arg(brandColor()));

    QVBoxLayout* form = ui::column({look.formMargins, 24});
    if (look.topSpace)
        form->addSpacing(look.topSpace);
    form->addWidget(title_);
    form->addSpacing(20);
    for (KVNInputEdit* field : qAsConst(fields_)) {
        field->setStyleSheet(look.fieldStyle.arg(brandColor()));
        form->addWidget(field);
        connect(field, &QLineEdit::textChanged, this, &PasswordDialog::slotInputChanged);
    }
    form->addWidget(submit_);
    if (!look.hint.isEmpty()) {
        QLabel* hint = ui::named("label_hint_", new QLabel(look.hint));
        hint->setStyleSheet(kHintStyle);
        hint->setMaximumHeight(20);
        form->addWidget(hint);
    }
    form->addStretch();

    // A picture of the glyph, which the card's label font does not shrink.
    QLabel* backIcon = passingClicks(ui::named(
        "label_back_icon_", ui::glyphLabel("arrows_leftarrow_line", ui::color::kSecondaryText, kBackIconSide)));
    QLabel* backText = passingClicks(ui::named("label_back_text_", new QLabel(look.backText)));
    backText->setStyleSheet(kBackTextStyle);
    back_ = ui::box("widget_back_", ui::row({.spacing = 4}, {backIcon, backText}));
    back_->setCursor(Qt::PointingHandCursor);
    back_->installEventFilter(this);
    QWidget* titleRow = ui::box("widget_title", ui::row({{16, 0, 16, 0}, 4}, {back_, ui::Stretch{}}));
    titleRow->setMinimumHeight(kTitleRowHeight);

    setStyleSheet(look.formStyle);
    return ui::card("widget", ui::color::kWhite, look.cornerRadius,
                    ui::column({}, {titleRow, {ui::box("widget_form", form), 1}}));
}

void PasswordDialog::setTitle(const QString& title) {
    setWindowTitle(title);
    title_->setText(title);
}

void PasswordDialog::showTips(bool success, const QString& text) {
    if (!tips_) {
        tips_ = new KVNErrorTips(this);
        tips_->maxWidth = width() - kTipsMargins;
    }
    tips_->move((width() - tips_->setTips(success, text)) / 2, kTipsTop);
    tips_->show();
    tips_->raise();
    tips_->startHideTimer(kTipsVisibleMs, false);
}

bool PasswordDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched != back_ || event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    close();
    return !backPressGoesOn();
}

void PasswordDialog::slotInputChanged() {
    submit_->setEnabled(std::ranges::none_of(fields_, &QString::isEmpty, &QLineEdit::text));
}

void PasswordDialog::slotSubmit() {
    if (const QString text = problem(); !text.isEmpty())
        return showTips(false, text);
    if (newPassword_->text() != repeated_->text())
        return showTips(false, "两次密码输入不一致");
    submit_->setEnabled(false);
    send(newPassword_->text());
}

void PasswordDialog::onAnswer(bool succeed, const QString& tip) {
    showTips(succeed, tip);
    if (succeed)
        QTimer::singleShot(kCloseDelay, this, &QWidget::close);
    else
        slotInputChanged();
}

KVNChangePwdDialog::KVNChangePwdDialog(QWidget* parent)
    : PasswordDialog("修改密码", "ok_btn", "确认修改", parent),
      oldPassword_(makeLoginField("lineEdit_origin_pwd_", KVNInputEdit::Password, "请输入原密码")) {
    setObjectName("KVNChangePwdDialog");
    setFixedSize(kChangeSize);
    ui::setShadowedCard(this, makeCard(changeLook(), {oldPassword_}, "lineEdit_reinput_pwd_", false),
                        ui::all(kShadowMargin), kShadowBlur);
}

void KVNChangePwdDialog::send(const QString& newPassword) {
    requestPasswordChange(this, oldPassword_->text(), newPassword,
                          std::bind_front(&KVNChangePwdDialog::onAnswer, this));
}

KVNForgetPwdDialog::KVNForgetPwdDialog(QWidget* parent)
    : PasswordDialog("忘记密码", "pushButton_submit_", "提交", parent),
      phone_(makeLoginField("lineEdit_phone_", KVNInputEdit::Account, "请输入手机号")),
      code_(makeLoginField("lineEdit_sms_", KVNInputEdit::SmsCode, "请输入验证码")) {
    setObjectName("KVNForgetPwdDialog");
    setLayout(ui::column({}, {makeCard(forgetLook(), {phone_, code_}, "lineEdit_re_pwd_", true)}));
    resize(kForgetSize);
    connect(code_, &KVNInputEdit::Sig_get_verifycode, this, &KVNForgetPwdDialog::slotGetSMSCode);
}

void KVNForgetPwdDialog::showModal(QWidget* parent, const QString& phone, bool resetMode) {
    auto* dialog = new KVNForgetPwdDialog(parent);
    if (resetMode || isInSettingsForm(parent))
        dialog->setTitle("重置密码");
    if (!phone.isEmpty()) {
        dialog->phone_->setText(phone);
        dialog->phone_->setReadOnly(true);
        dialog->phone_->setEnabled(false);
        dialog->phone_->hideClearButton();
    }
    if (parent && parent->inherits(kSettingsForm)) {
        const QPoint margin(kSettingsFormMargin, kSettingsFormMargin);
        dialog->setFixedSize(parent->size() - QSize(margin.x(), margin.y()) * 2);
        dialog->move(parent->mapToGlobal(margin));
    } else if (parent) {
        dialog->move(ui::centeredIn(parent->geometry(), dialog->size()));
    }
    dialog->exec();
}

void KVNForgetPwdDialog::slotGetSMSCode() {
    // The wait for the next code also follows a request that has failed.
    requestSmsCode(this, rootOf(this), phone_->text().trimmed(),
                   {.showTip = std::bind_front(&PasswordDialog::showTips, this),
                    .answered = [this](bool, const QString&) { code_->Slot_get_verifycode_end(true); }});
}

QString KVNForgetPwdDialog::problem() const {
    QString text;
    if (checkMobileNumber(phone_->text().trimmed(), text) && code_->text().trimmed().isEmpty())
        text = "请输入验证码";
    return text;
}

void KVNForgetPwdDialog::send(const QString& newPassword) {
    requestPasswordReset(this, phone_->text().trimmed(), code_->text().trimmed(), newPassword,
                         std::bind_front(&KVNForgetPwdDialog::onAnswer, this));
}
