// ConnectHolder: finding a server, connecting to it and exchanging keys. All of it runs on the sender thread.

#include "base/log.h"
#include "base/strings.h"
#include "net/lorq/connect_holder.h"
#include "net/lorq/core_services.h"
#include "net/lorq/public_key.h"
#include "net/lorq/report.h"

namespace Lorq {
namespace {

constexpr int kProtocolVersion = 2;
constexpr int kLowestServerMode = 2;

struct CipherSuite {
    size_t randomKeySize;
    PublicKeyType publicKeyType;
    CipherKind kind;
};

CipherSuite suiteOf(int mode) {
    if (mode == 3)
        return {32, SM2, SM4_BY_KEY};
    return mode == 2 ? CipherSuite{48, RSA_OAEP_SHA256, AES_BY_KEY} : CipherSuite{16, RSA_PKCS1_V15, AES_BY_KEY};
}

bool isUsable(SessionCipher cipher) {
    std::string_view key;
    std::string_view iv;
    return resolveCipherKind(cipher.key, cipher.kind, key, iv) == kCipherOk;
}

} // namespace

bool ConnectHolder::reConnect(bool force) {
    const bool connected = sessionCipher() != nullptr;
    if (connected && !force)
        return true;
    if (connected && checkState() == Health::Alive) {
        reportInfo("ConnectHolder::reConnect. no timeout==========");
        return true;
    }
    reportInfo("ConnectHolder::reConnect. ==========force:{:d}== mConnected:{:d}==mReconnectable:1", force, connected);
    return (connectSrv(read(lastServer_)) && exchangeKey()) || connect();
}

bool ConnectHolder::connect() {
    for (const std::string& candidate : findLoginServers()) {
        const std::vector<std::string> parts = kmpSplit(candidate, ":");
        if (parts.size() == 2 && connectSrv({parts[0], parts[1]}) && exchangeKey()) {
            const std::lock_guard lock(mutex_);
            lastServer_ = {parts[0], parts[1]};
            return true;
        }
    }
    closeCurrent();
    return false;
}

std::vector<std::string> ConnectHolder::findLoginServers() {
    if (const Endpoint server = read(server_); server.isSet())
        return {server.host + ':' + server.port};
    if (!connectSrv(read(allotServer_)))
        return {};
    std::vector<std::string> servers;
    if (const int result = IMAllotClient::get()->getLoginServer({}, kProtocolVersion, servers)) {
        reportWarning("getLoginServer error. ret={}", result);
        return {};
    }
    return servers;
}

bool ConnectHolder::connectSrv(const Endpoint& server) {
    closeCurrent();
    if (!server.isSet())
        return false;
    ProxyKind kind = ProxyKind::None;
    std::shared_ptr<Socket> socket = tcpConnect(server, read(proxy_), kind);
    proxyKind_ = kind;
    if (!socket) {
        reportWarning("ConnectHolder: error connect to {}:{}", server.host, server.port);
        return false;
    }
    {
        const std::lock_guard lock(mutex_);
        socket_ = std::move(socket);
        connection_ = ++lastSerial_;
    }
    attached_.notify_all();
    reportInfo("ConnectHolder::connectSrv to {}:{} fd : {}", server.host, server.port, getFd());
    return true;
}

bool ConnectHolder::exchangeKey() {
    std::optional<SessionCipher> cipher = agreeOnCipher();
    markActive();
    const std::lock_guard lock(mutex_);
    // The session may have shut the connection down meanwhile.
    if (!cipher || !socket_) {
        retireSocket();
        return false;
    }
    cipher_ = std::make_shared<const SessionCipher>(std::move(*cipher));
    return true;
}

std::optional<SessionCipher> ConnectHolder::agreeOnCipher() {
    std::string publicKey;
    Defaulted<int32_t, 1> mode;
    int result = IMCoreClient::get()->gkey(kProtocolVersion, publicKey, mode);
    LOG_DEBUG("pub key len: {}", publicKey.size());
    if (result == kOk) {
        const std::lock_guard lock(mutex_);
        cipherMode_ = mode >= kLowestServerMode ? mode.value : cipherMode_;
        serverPublicKey_ = publicKey;
    }

    const CipherSuite suite = suiteOf(read(cipherMode_));
    const std::string randomKey = randomBytes(suite.randomKeySize);
    Bytes sealedKey;
    if (result != kOk || !PublicKeyEncryptor(suite.publicKeyType, publicKey).encrypt(randomKey, sealedKey)) {
        reportError("ConnectHolder: p k e,  ret:{}, gk:1", result);
        return std::nullopt;
    }

    // The server is told the mode that it named, even when ours stayed in force.
    Bytes sealedSession;
    SessionCipher cipher({}, suite.kind);
    result = IMCoreClient::get()->xkey(sealedKey, mode, sealedSession);
    if (result != kOk || cipherDecrypt(sealedSession, cipher.key, randomKey, suite.kind) != kCipherOk ||
        !isUsable(cipher)) {
        reportError("ConnectHolder: ex key ret={}, gk:1", result);
        return std::nullopt;
    }
    return cipher;
}

} // namespace Lorq
