#pragma once

#include "base/singleton.h"

#include <QString>

#include <mutex>
#include <string>

/// The data root, which is remembered so that it stays where it is, and its fixed folders.
class DirHelper : public KVNS::Singleton<DirHelper> {
public:
    DirHelper();

    /// Without a trailing slash.
    QString dataDir() const { return root_; }
    static QString documentsLocation();

private:
    const QString root_;
};

/// The data root with a trailing slash.
std::string dataDirStd();

/// The folders of the current environment and user; any thread may ask.
/// The names in them come from the server, so a name that could lead elsewhere is logged and gives an empty path.
class UserPathHelper : public KVNS::Singleton<UserPathHelper> {
public:
    void setEnvironment(const QString& name);
    void setUser(const std::string& uid, int userId);

    std::string environment() const { return state().environment; }
    std::string uid() const { return state().uid; }
    /// "<uid>_<userId>", or the bare uid when the signed-in user has no positive userId.
    std::string userKey(const std::string& uid) const;

    // Folders, with a trailing slash. They are not created, apart from the temporary one.
    std::string rootDir() const { return belowRoot({}); }
    std::string userDir() const { return state().userDir; }
    std::string tempDir() const;
    std::string chatDir(const std::string& key) const;
    std::string userSubDir(const std::string& base, const std::string& name) const;
    std::string searchIndexRoot() const { return belowRoot("OBSearch/"); }
    /// The key is a relative path such as "1001/Users_7/".
    std::string searchIndexDir(const std::string& key) const;

    /// Creates "<base>/<uid>/<category of the type>/<sub>". Before any login it gives `base`.
    std::string userFileDir(const QString& base, const QString& type, const QString& sub) const;

private:
    struct State {
        std::string environment;
        std::string dataDir;
        std::string envRoot;
        std::string userDir;
        std::string uid;
        int userId = -1;
    };

    State state() const;
    std::string belowRoot(const std::string& relativePath) const;

    mutable std::mutex mutex_;
    State state_;
};
