#pragma once

#include "sandbox/server/http/http_server.h"

#include <QJsonObject>

#include <mutex>

namespace sandbox {

class World;

/// The platform's two update services: resource packages and installers. At first they have nothing to offer.
/// Any thread may call it. `changes` replace members of the offer, to make it forced, or wrong.
class Releases {
public:
    static constexpr char kPackageCheck[] = "/rivivi-cgw/supabase-auth/js-resource/check-update";
    static constexpr char kInstallerCheck[] = "/baas-upgrade/app/checkVersion1";
    static constexpr char kPackagePath[] = "/releases/update.tgz";
    static constexpr char kInstallerPath[] = "/releases/tessaline-setup.deb";

    Releases(HttpServer& http, World& world);

    void offerPackage(const std::string& version, const std::string& archive, const QJsonObject& changes = {});
    void offerInstaller(const std::string& version, const std::string& bytes, const QJsonObject& changes = {});

    /// A package archive of the agent in that folder, calling itself that version. Throws when it cannot be made.
    static std::string packAgent(const QString& folder, const std::string& version);
    /// A Debian package of the client, or of the package so named, calling itself that version, which holds the
    /// payload in a file of its documentation and nothing else. Throws when it cannot be made.
    static std::string packInstaller(const std::string& version, const std::string& payload = {},
                                     const std::string& name = "tessaline");

private:
    void serveCheck(const char* path, World& world, std::vector<std::string> requiredTexts);
    void publish(const char* checkPath, nlohmann::json offer, const QJsonObject& changes);

    HttpServer& http_;
    std::mutex mutex_;
    /// JSON texts, by the path of their check.
    std::map<std::string, std::string> offers_;
};

} // namespace sandbox
