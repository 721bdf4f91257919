#include "tests/support/client/page_reader.h"

#include "tests/support/wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocket>

#include <algorithm>

using nlohmann::json;

namespace test {
namespace {

/// The browser's list of what it shows, each with the address of its debugging socket.
json targets(quint16 port) {
    QNetworkAccessManager network;
    network.setProxy(QNetworkProxy::NoProxy);
    std::unique_ptr<QNetworkReply> reply(
        network.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/json/list").arg(port)))));
    require([&] { return reply->isFinished(); }, "the browser's list of pages");
    return json::parse(reply->readAll().toStdString(), nullptr, false);
}

} // namespace

PageReader::PageReader(quint16 port, QString path) : port_(port), path_(std::move(path)) {}

PageReader::~PageReader() = default;

void PageReader::connect() {
    std::string address;
    require(
        [&] {
            for (const json& target : targets(port_)) {
                if (target.value("type", "") == "page" &&
                    QUrl(QString::fromStdString(target.value("url", ""))).path() == path_)
                    address = target.value("webSocketDebuggerUrl", "");
            }
            return !address.empty();
        },
        "the page " + path_.toStdString());
    socket_ = std::make_unique<QWebSocket>();
    socket_->setProxy(QNetworkProxy::NoProxy);
    QObject::connect(socket_.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
        const json message = json::parse(text.toStdString(), nullptr, false);
        if (message.contains("id"))
            answers_[message["id"].get<int>()] = message;
        // What was asked of the dead renderer stays unanswered; the page that is loaded in its place is reached anew.
        if (message.value("method", "") == "Inspector.targetCrashed")
            socket_->abort();
    });
    socket_->open(QUrl(QString::fromStdString(address)));
    require([&] { return socket_->state() == QAbstractSocket::ConnectedState; }, "the page's debugging socket");
    try {
        for (const QString& script : scripts_)
            install(script);
    } catch (...) {
        // Reached again at the next command, which installs them then.
        socket_->abort();
        throw;
    }
}

void PageReader::install(const QString& script) {
    // The page may be about to commit its document, which the first covers, or have done so, which the second does.
    // The browser runs scripts in new documents only for a page whose domain is enabled.
    command("Page.enable");
    command("Page.addScriptToEvaluateOnNewDocument", {{"source", script.toStdString()}});
    evaluate(script);
}

void PageReader::runInEveryDocument(const QString& script) {
    if (std::ranges::find(scripts_, script) != scripts_.end())
        return;
    scripts_.push_back(script);
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
        install(script);
}

json PageReader::evaluate(const QString& expression) {
    const json result =
        command("Runtime.evaluate",
                {{"expression", expression.toStdString()}, {"returnByValue", true}, {"awaitPromise", true}});
    if (result.contains("exceptionDetails"))
        throw std::runtime_error("the page could not evaluate " + expression.toStdString() + ": " + result.dump());
    return result["result"].value("value", json());
}

json PageReader::command(const std::string& method, const json& parameters) {
    // A page that has been loaded again has a socket of its own.
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        connect();
    const int id = ++lastId_;
    const json order{{"id", id}, {"method", method}, {"params", parameters}};
    socket_->sendTextMessage(QString::fromStdString(order.dump()));
    require([&] { return answers_.contains(id) || socket_->state() != QAbstractSocket::ConnectedState; },
            "the page's answer");
    const auto answer = answers_.extract(id);
    if (answer.empty())
        throw std::runtime_error("the page went away");
    if (answer.mapped().contains("error"))
        throw std::runtime_error("the page could not carry out " + method + ": " + answer.mapped().dump());
    return answer.mapped()["result"];
}

quint16 unusedPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("no port is free");
    return server.serverPort();
}

} // namespace test
