#include "sandbox/server/api/file_store.h"

#include "base/digest.h"
#include "base/strings.h"
#include "sandbox/server/api/caller.h"

namespace fs = std::filesystem;

namespace sandbox {

FileStore::FileStore(HttpServer& http, World& world) : http_(http), world_(world) {
    http.routeUpload(kUploadPath, std::bind_front(&FileStore::receive, this));
    http.route(kContentPath, std::bind_front(&FileStore::send, this));
}

FileStore::File& FileStore::announce(File file) {
    file.id = world_.tick();
    file.code = md5HexStd(newUuidString());
    file.isComplete = fs::exists(contentPath(file));
    return files[file.id] = file;
}

std::string FileStore::uploadUrl(const File& file) const {
    return file.isComplete ? std::string() : http_.url(kUploadPath) + "?code=" + file.code;
}

bool FileStore::endUpload(File& file, bool uploaded) {
    if (file.isComplete)
        return true;
    const fs::path incoming = incomingPath(file);
    if (uploaded && fs::exists(incoming) && std::cmp_equal(fs::file_size(incoming), file.size)) {
        fs::rename(incoming, contentPath(file));
        return file.isComplete = true;
    }
    fs::remove(incoming);
    files.erase(int64_t{file.id});
    return !uploaded;
}

std::string FileStore::downloadUrl(File& file, const std::string& reader) const {
    file.readers.insert(reader);
    return http_.url(kContentPath) + "?code=" + file.code;
}

FileStore::File* FileStore::find(const std::string& space, int64_t id) {
    const auto found = files.find(id);
    return found != files.end() && found->second.space == space ? &found->second : nullptr;
}

FileStore::File* FileStore::findByCode(const std::string& code) {
    const auto found = std::ranges::find(files, code, [](const auto& entry) { return entry.second.code; });
    return found == files.end() ? nullptr : &found->second;
}

bool FileStore::hasFolder(const std::string& space, int64_t id) const {
    const auto found = folders.find(id);
    return id == kRoot || (found != folders.end() && found->second.space == space);
}

void FileStore::clear() {
    for (const auto& [id, file] : files)
        fs::remove(file.isComplete ? contentPath(file) : incomingPath(file));
    files.clear();
    folders.clear();
}

HttpResponse FileStore::receive(const HttpRequest& request, HttpUpload& upload) {
    std::unique_lock lock(world_.mutex);
    const File* file = findByCode(request.parameter("code"));
    if (!file || file->isComplete)
        return HttpResponse::error(404);
    if (file->owner != callerOf(world_, request))
        return HttpResponse::error(403);
    const uint64_t offset = stringToInt64(request.parameter("off"));
    if (std::cmp_greater(offset + request.bodySize, file->size))
        return HttpResponse::error(413);
    const fs::path incoming = incomingPath(*file);
    lock.unlock();

    upload.writeTo(incoming, offset);
    return HttpResponse::success();
}

HttpResponse FileStore::send(const HttpRequest& request) {
    const std::lock_guard lock(world_.mutex);
    const File* file = findByCode(request.parameter("code"));
    if (!file)
        return HttpResponse::error(404);
    return file->readers.contains(callerOf(world_, request)) ? HttpResponse::fromFile(contentPath(*file))
                                                             : HttpResponse::error(403);
}

/// The digest is a client's text, so it is hashed once more before it becomes a name.
fs::path FileStore::contentPath(const File& file) const {
    return fs::path(storage_.path().toStdString()) / md5HexStd(file.md5 + '/' + std::to_string(file.size));
}

fs::path FileStore::incomingPath(const File& file) const {
    return fs::path(storage_.path().toStdString()) / std::to_string(file.id);
}

} // namespace sandbox
