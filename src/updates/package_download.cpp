#include "updates/package_download.h"

#include "base/digest.h"
#include "base/files.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/login_context.h"
#include "net/http/http_request.h"
#include "os/tied_process.h"
#include "updates/manifest.h"
#include "updates/resource_upgrade_helper.h"
#include "updates/update_server.h"

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace updates {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kAttempts = 3;
constexpr auto kDownloadPause = 2s;
constexpr auto kExtractionPause = 1s;
constexpr int kExtractionTimeoutMs = 300'000;
constexpr int kHttpOk = 200;

bool withRetries(const char* activity, std::chrono::seconds pause, const std::function<bool()>& attempt) {
    for (int number = 1; !attempt();) {
        if (++number > kAttempts)
            return false;
        LOG_WARN("[JS Update] Retrying {} (attempt {}/{})", activity, number, kAttempts);
        std::this_thread::sleep_for(pause);
    }
    return true;
}

bool prepareStaging(const QString& staging) {
    if (dirExists(staging))
        LOG_INFO("[JS Update] Cleaning up old staging content");
    for (const QFileInfo& entry : QDir(staging).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        entry.isDir() ? removeDirDeferred(entry.filePath()) : QFile::remove(entry.filePath());
    if (makePath(staging))
        return true;
    LOG_ERROR("[JS Update] Failed to create staging directory");
    return false;
}

bool save(const std::string& bytes, const QString& archive) {
    LOG_INFO("[JS Update] Downloaded file size: {} bytes", bytes.size());
    QFile file(archive);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), std::ssize(bytes)) != std::ssize(bytes) ||
        !file.flush()) {
        LOG_ERROR("[JS Update] Failed to create tgz file: {}", archive);
        return false;
    }
    LOG_INFO("[JS Update] Downloaded file saved to: {}", archive);
    return true;
}

bool fetch(KVNHttpRequest& request, const QString& url) {
    // The server names where the archive lies, but the login cookies go to the platform's own hosts only.
    http::Fields headers;
    if (KVNGlobalConfig::instance()->isTrustedHost(url.toStdString()))
        headers.emplace("cookie", LoginContext::current().cookieText());
    if (!request.SyncSendRequest(url.toStdString(), false, {}, headers, {}, kRequestSeconds))
        LOG_ERROR("[JS Update] Failed to download update: error code: {}", request.lastResult());
    else if (request.responseText().empty())
        LOG_ERROR("[JS Update] Downloaded data is empty");
    else if (request.httpStatus() != kHttpOk && request.httpStatus() != 0)
        LOG_ERROR("[JS Update] HTTP error: code {}", request.httpStatus());
    else
        return true;
    return false;
}

bool download(const QString& url, bool secureOnly, const QString& archive) {
    LOG_INFO("[JS Update] Downloading update from: {}", url);
    std::optional<KVNHttpRequest> request;
    const bool fetched = withRetries("download", kDownloadPause, [&] {
        // A new one each time, since a request adds to what it has received before.
        request.emplace().setSecureOnly(secureOnly);
        return fetch(*request, url);
    });
    if (!fetched)
        LOG_ERROR("[JS Update] Failed to download after {} attempts", kAttempts);
    return fetched && save(request->responseText(), archive);
}

bool verify(const QString& archive, const QString& md5) {
    const QString expected = md5.toLower();
    const QString calculated = fileMd5(archive).toLower();
    if (calculated.isEmpty()) {
        LOG_ERROR("[JS Update] Failed to open file for MD5 verification: {}", archive);
        return false;
    }
    LOG_INFO("[JS Update] MD5 check - expected: {}, calculated: {}", expected, calculated);
    if (calculated == expected)
        LOG_INFO("[JS Update] MD5 verification passed");
    else
        LOG_ERROR("[JS Update] MD5 mismatch! Expected: {}, Got: {}", expected, calculated);
    return calculated == expected;
}

/// tar itself refuses names with "..", makes absolute ones relative, and writes through no link that leads out.
bool runTar(const QString& archive, const QString& folder) {
    removePath(folder);
    makePath(folder);
    os::TiedProcess tar;
    tar.start("tar", {"-xzf", archive, "-C", folder, "--no-same-owner", "--no-same-permissions"});
    if (!tar.waitForFinished(kExtractionTimeoutMs)) {
        LOG_ERROR("[JS Update] Failed to extract tgz file: {}",
                  tar.error() == QProcess::Timedout ? "timeout" : tar.errorString());
        return false;
    }
    const bool succeeded = tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
    if (!succeeded)
        LOG_ERROR("[JS Update] Failed to extract tgz file: {}", QString::fromLocal8Bit(tar.readAllStandardError()));
    return succeeded;
}

bool staysWithin(const fs::directory_entry& entry, const fs::path& root) {
    if (!entry.is_symlink())
        return entry.is_regular_file() || entry.is_directory();
    const fs::path link = fs::read_symlink(entry);
    const fs::path target = fs::weakly_canonical(entry.path().parent_path() / link);
    return link.is_relative() && std::ranges::mismatch(root, target).in1 == root.end();
}

/// A real folder with a manifest, that holds only files, folders, and links to its own contents.
bool isSoundPackage(const QString& dist) try {
    const fs::path folder = QFile::encodeName(dist).toStdString();
    if (fs::is_symlink(folder) || !fs::is_regular_file(folder / kManifestFile))
        return false;
    const fs::path root = fs::canonical(folder);
    return std::ranges::all_of(fs::recursive_directory_iterator(root),
                               [&](const fs::directory_entry& entry) { return staysWithin(entry, root); });
} catch (const fs::filesystem_error&) {
    return false;
}

bool extract(const QString& archive, const QString& workFolder) {
    if (!withRetries("extraction", kExtractionPause, [&] { return runTar(archive, workFolder); })) {
        LOG_ERROR("[JS Update] Failed to extract after {} attempts", kAttempts);
        return false;
    }
    const QString dist = workFolder + "/dist";
    if (!isSoundPackage(dist)) {
        LOG_ERROR("[JS Update] The archive has no manifest, or reaches outside its folder");
        return false;
    }
    return renameFile(dist, KVNJSResourceUpgradeHelper::stagingDistPath());
}

} // namespace

bool downloadAndExtract(const QString& url, const QString& md5) {
    if (url.isEmpty()) {
        LOG_ERROR("[JS Update] Download URL is empty");
        return false;
    }
    const QString staging = KVNJSResourceUpgradeHelper::stagingPath();
    const QString archive = staging + "update.tgz";
    if (!prepareStaging(staging) || !download(url, md5.isEmpty(), archive))
        return false;
    if (!md5.isEmpty() && !verify(archive, md5)) {
        QFile::remove(archive);
        return false;
    }

    const QString workFolder = staging + "unpacking";
    const bool extracted = extract(archive, workFolder);
    removePath(workFolder);
    if (extracted) {
        LOG_INFO("[JS Update] Extracted update to staging directory");
        QFile::remove(archive);
    }
    return extracted;
}

} // namespace updates
