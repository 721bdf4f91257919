#include "screenshot/tools_process.h"

#include "base/app_msg.h"
#include "base/qt_json.h"
#include "screenshot/screenshot_view.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

constexpr int kChannelArgument = 2;

void send(const QString& command, QJsonObject message = {}) {
    message["module"] = tools_channel::kModule;
    message["cmd"] = command;
    AppMsg::instance()->sendMsg(QString::fromUtf8(QJsonDocument(message).toJson()));
}

void sendPicture(const QByteArray& png, bool isHotKey) {
    send(tools_channel::kFinished, {{"data", QString::fromLatin1(png.toBase64())}, {"isHot", isHotKey}});
}

void onMessage(const QByteArray& bytes) {
    const QJsonObject message = parseObject(bytes);
    if (message["module"] == tools_channel::kModule && message["cmd"] == tools_channel::kStart)
        ScreenshotView::instance()->clipScreen(message["isHot"].toBool());
}

} // namespace

int runToolsProcess(int argc, char** argv) {
    const QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QString channelName = QApplication::arguments().value(kChannelArgument);
    if (channelName.isEmpty())
        return EXIT_SUCCESS;

    AppMsg* channel = AppMsg::instance(channelName);
    ScreenshotView* view = ScreenshotView::instance();
    QObject::connect(view, &ScreenshotView::okScreen, channel, sendPicture);
    QObject::connect(view, &ScreenshotView::quitScreen, channel, [] { send(tools_channel::kQuit); });
    QObject::connect(view, &ScreenshotView::saveScreen, channel, [] { send(tools_channel::kSave); });
    QObject::connect(channel, &AppMsg::hasMsg, view, onMessage);
    // Without a channel there will be no request, and perhaps no main process left to end this one.
    if (!channel->start(ProgressMode::Client))
        return EXIT_FAILURE;
    return QApplication::exec();
}
