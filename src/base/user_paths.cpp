#include "base/user_paths.h"

#include "base/files.h"
#include "base/log.h"
#include "base/strings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QString rememberedRoot() {
    QSettings settings(QSettings::UserScope, "korvane", "tessaline");
    QString root = settings.value("korvane", "none").toString();
    if (root == "none") {
        root = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        settings.setValue("korvane", root);
    }
    LOG_DEBUG("{}", root);
    return root;
}

bool accept(bool safe, const std::string& name) {
    if (!safe)
        LOG_ERROR("[Paths] \"{}\" cannot be part of a path", name);
    return safe;
}

bool acceptComponent(const std::string& name) {
    return accept(isPathComponent(toQString(name)), name);
}

bool acceptPath(const std::string& path) {
    return accept(!leavesFolder(toQString(path)), path);
}

std::string withUserId(const std::string& name, int userId) {
    return userId > 0 ? name + '_' + std::to_string(userId) : name;
}

QString categoryOf(const QString& type) {
    for (const char* category : {"Image", "File", "Video", "Audio"}) {
        if (type.compare(category, Qt::CaseInsensitive) == 0)
            return category;
    }
    return type;
}

} // namespace

DirHelper::DirHelper() : root_(rememberedRoot()) {
    if (!makePrivatePath(root_))
        return;
    for (const char* folder : {"log", "dump", "miniP", "miniRes", "imagefiletemp", "data", "data/Avatars", "data/Cache",
                               "data/global", "data/Temp", "data/OBSearch"})
        makePath(root_ + '/' + folder);
}

QString DirHelper::documentsLocation() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::string dataDirStd() {
    return withTrailingSlash(DirHelper::instance()->dataDir()).toStdString();
}

UserPathHelper::State UserPathHelper::state() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

void UserPathHelper::setEnvironment(const QString& name) {
    const std::string environment = name.toStdString();
    std::string dataDir = dataDirStd();
    replaceAll(dataDir, "\\", "/");
    const std::string folder = environment == "online" ? "zr" : "zr_" + environment;
    const std::string envRoot = acceptComponent(folder) ? dataDir + folder : std::string();
    {
        const std::lock_guard lock(mutex_);
        state_.environment = environment;
        state_.dataDir = dataDir;
        state_.envRoot = envRoot;
        state_.userDir = envRoot.empty() ? std::string() : envRoot + "/defaultUser/";
    }
    makePathStd(belowRoot("Avatars/"));
    makePathStd(tempDir());
}

void UserPathHelper::setUser(const std::string& uid, int userId) {
    const std::string userDir = acceptComponent(uid) ? belowRoot(withUserId(uid, userId) + '/') : std::string();
    const std::lock_guard lock(mutex_);
    state_.uid = uid;
    state_.userId = userId;
    state_.userDir = userDir;
}

std::string UserPathHelper::userKey(const std::string& uid) const {
    return withUserId(uid, state().userId);
}

std::string UserPathHelper::belowRoot(const std::string& relativePath) const {
    const std::string envRoot = state().envRoot;
    return envRoot.empty() ? std::string() : envRoot + '/' + relativePath;
}

std::string UserPathHelper::tempDir() const {
    return state().dataDir + "Temp/";
}

std::string UserPathHelper::chatDir(const std::string& key) const {
    const std::string folder = key.empty() ? "global" : key;
    return acceptComponent(folder) ? belowRoot(folder + "/chat/") : std::string();
}

std::string UserPathHelper::userSubDir(const std::string& base, const std::string& name) const {
    return acceptComponent(base) && acceptPath(name) ? withUserId(base, state().userId) + '/' + name + '/'
                                                     : std::string();
}

std::string UserPathHelper::searchIndexDir(const std::string& key) const {
    // A refused userSubDir arrives here as an empty key, which would name the indexes of every user.
    const bool relative = !key.empty() && !key.starts_with('/');
    return accept(relative, key) && acceptPath(key) ? belowRoot("OBSearch/" + key) : std::string();
}

std::string UserPathHelper::userFileDir(const QString& base, const QString& type, const QString& sub) const {
    const std::string user = uid();
    if (user.empty())
        return base.toStdString();
    std::string path = base.toStdString() + '/' + user + '/' + (categoryOf(type) + '/' + sub).toStdString();
    if (!acceptComponent(user) || !acceptPath(path))
        return {};
    makePathStd(path);
    return path;
}
