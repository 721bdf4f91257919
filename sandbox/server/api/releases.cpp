#include "sandbox/server/api/releases.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/json.h"
#include "base/qt_json.h"
#include "sandbox/server/api/caller.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

namespace sandbox {
namespace {

HttpResponse download(const std::string& bytes) {
    HttpResponse response = HttpResponse::text(bytes, "application/octet-stream");
    response.acceptsRanges = true;
    return response;
}

} // namespace

Releases::Releases(HttpServer& http, World& world) : http_(http) {
    serveCheck(kPackageCheck, world,
               {"client_version", "client_bundle_id", "platform", "oem_tag", "build_type", "device_id"});
    serveCheck(kInstallerCheck, world, {"appId", "appVersion", "platform"});
}

void Releases::serveCheck(const char* path, World& world, std::vector<std::string> requiredTexts) {
    http_.route(path, [this, path, &world, requiredTexts = std::move(requiredTexts)](const HttpRequest& request) {
        if (callerOf(world, request).empty())
            return HttpResponse::error(401);
        const nlohmann::json question = request.json();
        if (!std::ranges::all_of(requiredTexts, [&](const std::string& key) { return question.at(key).is_string(); }))
            return HttpResponse::error(400);
        const std::lock_guard lock(mutex_);
        return HttpResponse::success(jsonParse(offers_[path]));
    });
}

void Releases::offerPackage(const std::string& version, const std::string& archive, const QJsonObject& changes) {
    http_.route(kPackagePath, download(archive));
    publish(kPackageCheck,
            {{"version", version},
             {"update_log", "智能体更新至 " + version},
             {"dist_url", http_.secureUrl(kPackagePath)},
             {"file_hash", md5HexStd(archive)}},
            changes);
}

void Releases::offerInstaller(const std::string& version, const std::string& bytes, const QJsonObject& changes) {
    http_.route(kInstallerPath, download(bytes));
    publish(kInstallerCheck,
            {{"appVersion", version},
             {"changeLog", "客户端更新至 " + version},
             {"downloadUrl", http_.secureUrl(kInstallerPath)},
             {"updateMode", 2}},
            changes);
}

void Releases::publish(const char* checkPath, nlohmann::json offer, const QJsonObject& changes) {
    offer.update(jsonParse(compactJson(changes).toStdString()));
    const std::lock_guard lock(mutex_);
    offers_[checkPath] = offer.dump();
}

std::string Releases::packAgent(const QString& folder, const std::string& version) {
    const QTemporaryDir work;
    const QDir dist(work.filePath("dist"));
    makePath(dist.path());
    for (const QFileInfo& script : QDir(folder).entryInfoList({"*.js"}))
        QFile::copy(script.filePath(), dist.filePath(script.fileName()));

    const QString archive = work.filePath("package.tgz");
    const std::string manifest = nlohmann::json{{"version", version}}.dump();
    if (!writeWholeFile(dist.filePath("manifest.json"), QByteArray::fromStdString(manifest)) ||
        QProcess::execute("tar", {"-czf", archive, "-C", work.path(), "dist"}) != 0)
        throw std::runtime_error("cannot pack " + folder.toStdString());
    return readWholeFile(archive).value().toStdString();
}

std::string Releases::packInstaller(const std::string& version, const std::string& payload, const std::string& name) {
    const QTemporaryDir work;
    const QDir root(work.filePath("root"));
    const QString control = QString::fromStdString("Package: " + name + "\nVersion: " + version +
                                                   "\nArchitecture: amd64\nMaintainer: Sandbox <sandbox@localhost>\n"
                                                   "Description: the sandbox's stand-in for a new client\n");
    const QString package = work.filePath("package.deb");
    const QString documentation = root.filePath(QString::fromStdString("usr/share/doc/" + name));
    if (!makePath(root.filePath("DEBIAN")) || !makePath(documentation) ||
        !writeWholeFile(root.filePath("DEBIAN/control"), control.toUtf8()) ||
        !writeWholeFile(documentation + "/payload", QByteArray::fromStdString(payload)) ||
        QProcess::execute("dpkg-deb", {"--root-owner-group", "-Zgzip", "--build", root.path(), package}) != 0)
        throw std::runtime_error("cannot make a package of version " + version);
    return readWholeFile(package).value().toStdString();
}

} // namespace sandbox
