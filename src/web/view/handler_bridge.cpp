// Between a page's scripts and the bridge: calls one way, answers and events the other.

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"
#include "os/allocator.h"
#include "web/engine/page_view.h"
#include "web/engine/script_text.h"
#include "web/view/cef_handler.h"
#include "web/view/js_delegate.h"
#include "web/view/resources/response_filter.h"
#include "web/view/version_label.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {

constexpr const char* kFrameScripts[] = {":/web/bridge.js", ":/web/response_watch.js"};

/// Module, method, callback identifier, parameters.
constexpr char kCallMessage[] = "KVNHtmlJSBridge.Native.Call";
constexpr int kCallArguments = 4;
/// Whether the element is editable; if so, its x, y, width and height.
constexpr char kFocusMessage[] = "KVNRenderProc.focusnode.changed";
/// URL, body.
constexpr char kResponseMessage[] = "KVNRenderProc.response.finished";
/// A page numbers its calls afresh in each document, so a call's number goes to the modules with the document's
/// before it: a slow answer to a document that was left, reloaded or lost with its renderer would otherwise settle
/// another call of the document in its place.
constexpr char kDocumentMark = '/';
/// A script this long comes from an answer built of many small blocks, the records of a chat list and their fields,
/// freed just before it inside the allocator's heaps, where they stay resident until the next periodic return of free
/// pages, up to half a minute: after a sign-in on a large account, each chat list that the page read kept a few dozen
/// MiB. Its own large copies are mapped on their own and go back when freed.
constexpr qsizetype kLargeScript = 1024 * 1024;

QString literal(const std::string& text) {
    return engine::scriptLiteral(toQString(text));
}

/// Qt counts in int: a longer text is refused as too large to hold, where its size would otherwise wrap around and
/// leave the string too short for what is written into it.
int qtSize(size_t size) {
    if (size > static_cast<size_t>(std::numeric_limits<int>::max()))
        qBadAlloc();
    return static_cast<int>(size);
}

/// The head, the text up to its first NUL percent-encoded, and the tail, written once into a string of their size: an
/// answer such as a large account's chat list runs to megabytes.
QString withEscaped(const QString& head, const std::string& text, QLatin1String tail) {
    std::string_view bytes(text.c_str());
    // By way of QString, which mends invalid UTF-8: decodeURIComponent would throw on it.
    QByteArray mended;
    if (!isPlainUtf8(bytes)) {
        mended = QString::fromUtf8(bytes.data(), qtSize(bytes.size())).toUtf8();
        bytes = std::string_view(mended.constData(), mended.size());
    }
    QString script(qtSize(head.size() + percentEncodedSize(bytes) + tail.size()), Qt::Uninitialized);
    auto* end = std::copy_n(head.utf16(), head.size(), reinterpret_cast<char16_t*>(script.data()));
    std::ranges::copy(tail, writePercentEncoded(bytes, end));
    return script;
}

} // namespace

QString escapeForScript(const std::string& text) {
    return withEscaped({}, text, {});
}

void KVNCefHandler::installBridge() {
    for (const char* script : kFrameScripts)
        browser_->addFrameScript(readWholeFile(script).value());
    connect(browser_, &engine::PageView::messageReceived, this, &KVNCefHandler::OnProcessMessageReceived);
}

void KVNCefHandler::OnProcessMessageReceived(const QUrl& origin, const QStringList& message) {
    const QString name = message.value(0);
    const QStringList arguments = message.mid(1);
    if (name == kFocusMessage) {
        reportFocus(arguments);
    } else if (!trusts(origin)) {
        if (name == kCallMessage)
            LOG_WARN("[CEF] dropped a bridge call from the untrusted origin {}", origin.toString());
    } else if (name == kCallMessage) {
        forwardCall(arguments);
    } else if (name == kResponseMessage) {
        KVNCefResponseFilter::Filter(arguments.value(0), arguments.value(1).toStdString());
    }
}

void KVNCefHandler::forwardCall(const QStringList& arguments) {
    if (arguments.size() < kCallArguments)
        return;
    KVNJSDelegate::current().handleJSCall(std::make_shared<KVNWebJSData>(KVNWebJSData{
        .callId = newUuidString(),
        .handlerKey = key_,
        .module = arguments[0].toStdString(),
        .method = arguments[1].toStdString(),
        .params = arguments[3].toStdString(),
        .callbackId = std::to_string(browser_->documentNumber()) + kDocumentMark + arguments[2].toStdString()}));
}

void KVNCefHandler::reportFocus(const QStringList& arguments) {
    const auto number = [&](int index) { return arguments.value(index).toShort(); };
    emit sigNodeFocusChanged(arguments.value(0) == "true", {number(1), number(2), number(3), number(4)});
}

void KVNCefHandler::ExecuteJSCallback(const std::string& callbackId, const std::string& errMsg,
                                      const std::string& result) {
    // The calls that the program makes in a page's name carry no document.
    const size_t mark = callbackId.find(kDocumentMark);
    std::optional<int> document;
    if (int number = 0; mark != std::string::npos &&
                        std::from_chars(callbackId.data(), callbackId.data() + mark, number).ec == std::errc())
        document = number;
    const std::string pageCallbackId = document ? callbackId.substr(mark + 1) : callbackId;
    deliver(withEscaped("onCallback(" + literal(pageCallbackId) + ',' + literal(errMsg) + ",'", result,
                        QLatin1String("');")),
            document);
}

void KVNCefHandler::ExecuteJSEvent(const std::string& eventId, const std::string& data) {
    deliver(withEscaped("onEvent(" + literal(eventId) + ",'", data, QLatin1String("');")));
}

void KVNCefHandler::deliver(QString script, std::optional<int> document) {
    const bool large = script.size() >= kLargeScript;
    // Listeners and slow calls outlive the document that made them, and the next one may be anybody's. The script is
    // moved along, so that the origin's test can be put around it without a copy.
    withBrowser([this, script = std::move(script), document]() mutable {
        if (trusts(browser_->documentOrigin()) &&
            document.value_or(browser_->documentNumber()) == browser_->documentNumber())
            browser_->runScriptAtOrigin(std::move(script));
    });
    // Queued, so that it comes after the delivery and after the caller has let go of its copies.
    if (large)
        QMetaObject::invokeMethod(qApp, &os::returnFreePages, Qt::QueuedConnection);
}

void KVNCefHandler::ExecuteJavaScript(const QString& script) {
    withBrowser([this, script] { browser_->runScript(script); });
}

void KVNCefHandler::sendWindowCommand(const QString& command, const QString& param) {
    withBrowser([this, command, param] { emit sigWindowCommand(command, param); });
}

void KVNCefHandler::ShowJsVersion() {
    withBrowser([this] {
        if (const QString version = localApplicationVersion(url()); !version.isEmpty())
            browser_->runScript(versionLabelScript(version));
    });
}
