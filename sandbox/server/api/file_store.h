#pragma once

#include "sandbox/server/http/http_server.h"

#include <QTemporaryDir>

#include <set>

namespace sandbox {

class World;

/// The files and folders behind the three file services, and the HTTP endpoints that move their content. That lies in
/// a temporary folder, once for each digest. Callers hold the world's mutex.
///
/// A space names whose a file is: a user's, a share of an organisation, a group's, or that of all single chats.
class FileStore {
public:
    static constexpr char kUploadPath[] = "/files/upload";
    static constexpr char kContentPath[] = "/files/content";
    /// The id of every space's top folder.
    static constexpr int64_t kRoot = 0;

    struct Folder {
        std::string space;
        int64_t parentId = kRoot;
        std::string name;
    };

    struct File {
        int64_t id = 0;
        std::string space;
        int64_t parentId = kRoot;
        std::string owner;
        std::string name;
        std::string mimeType;
        std::string md5;
        int64_t size = 0;
        /// Whoever knows it may have the file.
        std::string code;
        bool isComplete = false;
        /// Those who have been given its address.
        std::set<std::string> readers;
    };

    FileStore(HttpServer& http, World& world);

    /// Gives the file its id and its code. It is complete at once when its content is known.
    File& announce(File file);
    /// Empty for a file that is complete.
    std::string uploadUrl(const File& file) const;
    /// Completes the file, or else forgets it. False when it was said to be uploaded and is not.
    [[nodiscard]] bool endUpload(File& file, bool uploaded);
    std::string downloadUrl(File& file, const std::string& reader) const;

    /// Null when there is none.
    File* find(const std::string& space, int64_t id);
    File* findByCode(const std::string& code);
    bool hasFolder(const std::string& space, int64_t id) const;
    /// Forgets everything, and frees the disk.
    void clear();

    std::map<int64_t, Folder> folders;
    std::map<int64_t, File> files;

private:
    HttpResponse receive(const HttpRequest& request, HttpUpload& upload);
    HttpResponse send(const HttpRequest& request);
    std::filesystem::path contentPath(const File& file) const;
    std::filesystem::path incomingPath(const File& file) const;

    HttpServer& http_;
    World& world_;
    const QTemporaryDir storage_;
};

} // namespace sandbox
