#include "web/engine/page_channel.h"

#include "base/files.h"
#include "web/engine/script_text.h"

#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScriptCollection>

namespace engine {
namespace {

constexpr char kRelayScript[] = ":/web/relay.js";
constexpr char kObjectName[] = "native";
// A page can replace window.origin, but not its location. All files share one origin, so a file is told by its path.
// Each read of the location costs the page some microseconds, which an answer is not to spend twice.
constexpr char kFileInPage[] = "location.protocol==='file:'&&'file://'+location.pathname===";
constexpr char kWebOriginInPage[] = "location.origin===";

void inject(QWebEnginePage& page, const QString& source, QWebEngineScript::ScriptWorldId world) {
    QWebEngineScript script;
    script.setSourceCode(source);
    script.setWorldId(world);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setRunsOnSubFrames(true);
    page.scripts().insert(script);
}

} // namespace

PageChannel::PageChannel(QWebEnginePage& page) : QObject(&page), page_(page) {
    auto* channel = new QWebChannel(this);
    channel->registerObject(kObjectName, this);
    page.setWebChannel(channel, QWebEngineScript::ApplicationWorld);
    inject(page, readWholeFile(kRelayScript).value(), QWebEngineScript::ApplicationWorld);
    // The dead renderer's document is gone before the next one is there.
    connect(&page, &QWebEnginePage::renderProcessTerminated, this, [this] { ++documentNumber_; });
    enterDocument({});
}

void PageChannel::addFrameScript(const QString& source) {
    inject(page_, source, QWebEngineScript::MainWorld);
}

QString PageChannel::onlyAtOrigin(QString script) const {
    script.prepend(originTest_).append('}');
    return script;
}

void PageChannel::enterDocument(const QString& origin) {
    documentOrigin_ = QUrl(origin);
    ++documentNumber_;
    const bool isFile = documentOrigin_.isLocalFile();
    originTest_ = QString("if(") + (isFile ? kFileInPage : kWebOriginInPage) + scriptLiteral(origin) + "){";
}

void PageChannel::receive(const QString& origin, const QJsonArray& message) {
    if (origin != senderText_) {
        senderText_ = origin;
        sender_ = QUrl(origin);
    }
    QStringList texts;
    texts.reserve(message.size());
    for (const QJsonValue& text : message)
        texts << text.toString();
    // A copy, since a receiver may run the event loop and with it another message.
    const QUrl sender = sender_;
    emit messageReceived(sender, texts);
}

} // namespace engine
