#include "sandbox/server/sandbox.h"

#include "base/files.h"
#include "sandbox/server/api/account.h"
#include "sandbox/server/api/avatars.h"
#include "sandbox/server/api/pictures.h"
#include "sandbox/server/world/generator.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sandbox {
namespace {

constexpr char kCaFile[] = "sandbox-ca.pem";

} // namespace

Sandbox::Sandbox(const RpcServer::Options& options) : rpc_(options) {
    addStandardAccounts(world_);

    serveAccount(http_, world_);
    serveAvatars(http_, world_);
    serveLogin(switchboard_);
    serveMessages(switchboard_);
    serveHistory(switchboard_);
    serveChatList(switchboard_);
    serveGroups(switchboard_);
    serveGroupSettings(switchboard_);
    serveDirectory(switchboard_);
    servePersonalLists(switchboard_);
    serveFiles(switchboard_, files_);
    servePictures(http_, world_);
}

Sandbox::~Sandbox() {
    http_.stop();
    rpc_.stop();
}

void Sandbox::configureClient(const QString& clientFolder, bool https) const {
    const QDir folder(clientFolder);
    const QString url = QString::fromStdString(https ? http_.secureUrl() : http_.url());
    QJsonObject app = QJsonDocument::fromJson(readWholeFile(folder.filePath("app.dat")).value_or("")).object();
    app["current"] = "online";
    app["ca-file"] = kCaFile;
    app["domains"] = QJsonArray{QJsonObject{{"key", "online"},
                                            {"name", "沙盒"},
                                            {"url", url},
                                            {"loginurl", url},
                                            {"im-port", QString::number(rpc_.port())}}};
    if (!folder.mkpath(".") || !writeWholeFile(folder.filePath("app.dat"), QJsonDocument(app).toJson()) ||
        !writeWholeFile(folder.filePath(kCaFile), QByteArray::fromStdString(HttpServer::caCertificate())))
        throw std::runtime_error("cannot write to " + clientFolder.toStdString());
}

void Sandbox::servePages(const QString& builtFolder) {
    http_.serveFolder("/", QDir(builtFolder).filePath("sandbox/web").toStdString());
}

void Sandbox::setLatency(std::chrono::milliseconds latency) {
    rpc_.setLatency(latency);
    http_.setLatency(latency);
}

void Sandbox::kick(const std::string& uid, int type) {
    for (const int peerId : switchboard()->peersOf(uid))
        rpc_.push(peerId, "SC", "forceDisconnect", type);
}

} // namespace sandbox
