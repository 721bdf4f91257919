#include "tests/support/app_file.h"

#include "base/global_config.h"
#include "base/log.h"
#include "base/user_paths.h"
#include "tests/support/files.h"

#include <QDir>
#include <QJsonDocument>

namespace test {

void patchAppFile(const QJsonObject& changes, const QString& programFolder) {
    const QString folder = programFolder.isEmpty() ? KVNGlobalConfig::appDirPath() : programFolder;
    const QString path = QDir(folder).filePath("app.dat");
    QJsonObject contents = QJsonDocument::fromJson(readFile(path)).object();
    for (const QString& key : changes.keys())
        contents[key] = changes[key];
    writeFile(path, QJsonDocument(contents).toJson());
}

QJsonObject environmentAt(const QString& baseUrl, int imPort) {
    const QJsonObject entry{
        {"key", "online"}, {"url", baseUrl}, {"loginurl", baseUrl}, {"im-port", QString::number(imPort)}};
    return {{"current", "online"}, {"domains", QJsonArray{entry}}};
}

void startPlatformServices() {
    LogHolder::instance()->LoggerSetup(static_cast<int>(logging::Level::Debug));
    UserPathHelper::instance()->setEnvironment(KVNGlobalConfig::instance()->currentEnvKey());
}

QByteArray logText() {
    LogHolder::instance()->flush();
    QByteArray text;
    for (const QFileInfo& file : QDir(KVNGlobalConfig::instance()->logPath()).entryInfoList({"*.log"}))
        text += readFile(file.filePath());
    return text;
}

} // namespace test
