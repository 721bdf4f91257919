// The three file services: single chats, group spaces and the cloud disk.

#include "base/files.h"
#include "net/services/file_services.h"
#include "sandbox/server/api/file_store.h"
#include "sandbox/server/services/group_access.h"

using namespace KVNS;

namespace sandbox {
namespace {

using File = FileStore::File;

constexpr char kSingleChats[] = "single-chats";

/// What one caller may do in one space. Each operation gives a remote method's code.
struct Space {
    File& announce(int64_t parentId, const UploadFileInfo& info) const {
        return store.announce({.space = name,
                               .parentId = parentId,
                               .owner = uid,
                               .name = info.name,
                               .mimeType = info.mimeType,
                               .md5 = info.md5,
                               .size = info.size});
    }

    int prepare(int64_t parentId, const UploadFiles& files, UploadTickets& tickets) const {
        if (!store.hasFolder(name, parentId))
            return kNotFound;
        for (const UploadFileInfo& info : files) {
            const File& file = announce(parentId, info);
            tickets.push_back({.fileId = file.id, .uploadUrl = store.uploadUrl(file)});
        }
        return 0;
    }

    int end(File* file, bool uploaded) const {
        if (!file || file->owner != uid)
            return kNotFound;
        return store.endUpload(*file, uploaded) ? 0 : kBadRequest;
    }

    int end(int64_t fileId, bool uploaded) const { return end(store.find(name, fileId), uploaded); }

    int address(File* file, std::string& url) const {
        if (!file || !file->isComplete)
            return kNotFound;
        url = store.downloadUrl(*file, uid);
        return 0;
    }

    int address(int64_t fileId, std::string& url) const { return address(store.find(name, fileId), url); }

    /// A file of any space, for one who has been told its code.
    int sharedAddress(int64_t fileId, const std::string& code, std::string& url) const {
        File* const file = store.findByCode(code);
        return file && file->id == fileId ? address(file, url) : kNotAllowed;
    }

    int addFolder(int64_t id, int64_t parentId, const std::string& wanted, std::string& given) const {
        if (!store.hasFolder(name, parentId))
            return kNotFound;
        const auto isTaken = [&](const QString& candidate) {
            return std::ranges::any_of(store.folders, [&](const auto& entry) {
                return holds(entry.second, parentId) && entry.second.name == candidate.toStdString();
            });
        };
        given = numberedPath(QString::fromStdString(wanted), isTaken).toStdString();
        store.folders[id] = {name, parentId, given};
        return 0;
    }

    int list(int64_t dirId, CloudDiskClient::Folders& folders, CloudDiskClient::Files& files) const {
        for (const auto& [id, folder] : store.folders) {
            if (holds(folder, dirId))
                folders.push_back({.dirId = id, .dirName = folder.name});
        }
        for (const auto& [id, file] : store.files) {
            if (holds(file, dirId)) {
                files.push_back({.fileId = id,
                                 .fileName = file.name,
                                 .mimeType = file.mimeType,
                                 .md5 = file.md5,
                                 .size = file.size,
                                 .status = file.isComplete ? 0 : 1});
            }
        }
        return store.hasFolder(name, dirId) ? 0 : kNotFound;
    }

    template <class Node>
    bool holds(const Node& node, int64_t dirId) const {
        return node.space == name && node.parentId == dirId;
    }

    FileStore& store;
    const std::string name;
    const std::string uid;
};

/// Puts a method on the port whose handler takes the caller's space in place of the arguments that name it.
struct SpaceMethods {
    void singleChat(const auto& method, auto handler) const {
        board.serve(method, [&store = store, handler](RpcPeer& peer, auto&... values) {
            return handler(Space{store, kSingleChats, peer.uid}, values...);
        });
    }

    void group(const auto& method, auto handler) const {
        serveGroupMethod(
            board, method, Rank::Member, [&store = store, handler](const GroupCall& call, auto&... values) {
                return handler(Space{store, "group/" + std::to_string(call.group.id), call.uid}, values...);
            });
    }

    void personal(const auto& method, auto handler) const {
        board.serve(method, [&store = store, handler](RpcPeer& peer, auto&... values) {
            return handler(Space{store, "user/" + peer.uid, peer.uid}, values...);
        });
    }

    void organisation(const auto& method, auto handler) const {
        board.serve(method, [*this, handler](RpcPeer& peer, int64_t orgId, uint8_t, int64_t shareId, auto&... values) {
            if (std::ranges::count(board.world.accounts[peer.uid].orgIds, orgId) == 0)
                return kNotAllowed;
            const std::string name = "org/" + std::to_string(orgId) + '/' + std::to_string(shareId);
            return handler(Space{store, name, peer.uid}, values...);
        });
    }

    Switchboard& board;
    FileStore& store;
};

void serveSingleChatFiles(const SpaceMethods& serve) {
    using Client = FileOptCenterClient;
    serve.singleChat(Client::readyUpload, [](const Space& space, const UploadFileInfo& info, auto&, auto&, bool& stored,
                                             auto& checkCode, auto& url, auto& fileCode, auto&...) {
        const File& file = space.announce(FileStore::kRoot, info);
        stored = file.isComplete;
        checkCode = fileCode = file.code;
        url = space.store.uploadUrl(file);
        return 0;
    });
    serve.singleChat(Client::uploadSuc, [](const Space& space, const std::string& checkCode, auto& fileCode, auto&) {
        fileCode = checkCode;
        return space.end(space.store.findByCode(checkCode), true);
    });
    serve.singleChat(Client::uploadFail, [](const Space& space, const std::string& checkCode) {
        return space.end(space.store.findByCode(checkCode), false);
    });
    serve.singleChat(Client::getCopyDownUrl, [](const Space& space, auto&, const auto& fileCode, auto&, auto& url) {
        return space.address(space.store.findByCode(fileCode), url);
    });
}

void serveGroupFiles(const SpaceMethods& serve) {
    using Client = GroupSpaceClient;
    serve.group(Client::readyUpload, [](const Space& space, auto&, int64_t nodeId, const auto& files, auto& tickets) {
        return space.prepare(nodeId, files, tickets);
    });
    serve.group(Client::uploadEnd,
                [](const Space& space, int64_t fileId, bool success, auto&) { return space.end(fileId, success); });
    serve.group(Client::getDownUrl,
                [](const Space& space, auto&, int64_t fileId, auto& url) { return space.address(fileId, url); });
}

void serveCloudFolders(const SpaceMethods& serve) {
    using Client = CloudDiskClient;
    const auto add = [&world = serve.board.world](const Space& space, int64_t parentId, const std::string& name,
                                                  int64_t& dirId, std::string& givenName) {
        return space.addFolder(dirId = world.tick(), parentId, name, givenName);
    };
    serve.personal(Client::addUserDir, add);
    serve.organisation(Client::addOrgDir, [add](const Space& space, int64_t parentId, const auto& name, bool,
                                                auto&... results) { return add(space, parentId, name, results...); });

    const auto list = [](const Space& space, int64_t dirId, auto& folders, auto& files, auto&...) {
        return space.list(dirId, folders, files);
    };
    serve.personal(Client::getUserData, list);
    serve.organisation(Client::getOrgData, list);
}

void serveCloudFiles(const SpaceMethods& serve) {
    using Client = CloudDiskClient;
    serve.personal(Client::readyUploadUser, std::mem_fn(&Space::prepare));
    serve.organisation(Client::readyUploadOrg, [](const Space& space, int64_t parentId, const auto& files, bool,
                                                  auto& tickets) { return space.prepare(parentId, files, tickets); });

    const auto end = [](const Space& space, int64_t fileId, bool done, auto&...) { return space.end(fileId, done); };
    serve.personal(Client::uploadUserEnd, end);
    serve.organisation(Client::uploadOrgEnd, end);

    const auto address = [](const Space& space, int64_t id, auto&, auto& url) { return space.address(id, url); };
    serve.personal(Client::getSelfDownUrl, address);
    serve.organisation(Client::getOrgDownUrl, address);

    serve.personal(Client::getOtherUserDownUrl, [](const Space& space, auto&, int64_t id, const auto& code, auto&,
                                                   auto& url) { return space.sharedAddress(id, code, url); });
    serve.personal(Client::getOtherOrgDownUrl, [](const Space& space, auto&, int64_t, int64_t id, const auto& code,
                                                  auto&, auto& url) { return space.sharedAddress(id, code, url); });
}

} // namespace

void serveFiles(Switchboard& board, FileStore& store) {
    const SpaceMethods serve{board, store};
    serveSingleChatFiles(serve);
    serveGroupFiles(serve);
    serveCloudFolders(serve);
    serveCloudFiles(serve);
}

} // namespace sandbox
