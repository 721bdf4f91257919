#include "widgets/dynamic_code.h"

#include "net/http/api_request.h"
#include "widgets/builders.h"
#include "widgets/extern_lab.h"

#include <QStackedWidget>

namespace {

constexpr char kCodeApi[] = "/rivivi-cgw/baas-authlink-facade/verify/general/img/code";
constexpr QSize kPictureSize(80, 32);
constexpr QSize kWaitingIconSize(30, 30);

QLabel* makeWaitingIcon() {
    auto* icon = new KVNExternLab;
    icon->setImage(":/resource/images/uicomponent/waiting.svg", kWaitingIconSize);
    icon->setAlignRight(true);
    icon->startAnimation();
    return icon;
}

} // namespace

dynamicCode::dynamicCode(QWidget* parent)
    : QLabel(parent), pages_(new QStackedWidget), waiting_(makeWaitingIcon()),
      picture_(ui::pictureLabel({}, kPictureSize)) {
    setCursor(Qt::PointingHandCursor);
    pages_->addWidget(waiting_);
    pages_->addWidget(picture_);
    setLayout(ui::column({}, {pages_}));
    connect(this, &dynamicCode::signalShowCode, this, &dynamicCode::slotShowCode);
}

void dynamicCode::requestCode() {
    pages_->setCurrentWidget(waiting_);
    auto* request = new KVNCommonApiRequest(kCodeApi, this);
    request->withoutCookies = true;
    request->parameters = {{"smsType", "LOGIN"}, {"username", userName}};
    request->start(this, [this](bool succeed, const QString&, const QJsonObject& answer) {
        const QByteArray base64 = answer["data"].toString().toLatin1();
        if (!succeed || base64.isEmpty())
            return;
        QPixmap picture;
        picture.loadFromData(QByteArray::fromBase64(base64));
        emit signalShowCode(picture);
    });
}

void dynamicCode::mousePressEvent(QMouseEvent*) {
    requestCode();
}

void dynamicCode::slotShowCode(const QPixmap& img) {
    // A code may arrive before the field is shown, when the pages have no real size yet.
    if (isVisible())
        picture_->setFixedSize(pages_->size());
    picture_->setPixmap(img);
    pages_->setCurrentWidget(picture_);
}
