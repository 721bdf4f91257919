#include "web/view/browser_startup.h"

#include "base/files.h"
#include "base/global_config.h"
#include "web/engine/engine.h"
#include "web/view/resources/local_scheme.h"

#include <QStandardPaths>

namespace {

/// The pages tell the client by this text, which ends with a blank.
constexpr char kUserAgent[] = "Mozilla/5.0 (Windows NT 10.0) AppleWebKit/537.36 (KHTML, like Gecko) "
                              "Chrome/109.0.5414.120 Safari/537.36 pc quilmo ";
constexpr char kStandardEditionMark[] = "kvn-std";
constexpr char kAcceptLanguages[] = "zh,zh-CN,en,zh-tw";
constexpr qint64 kMaxLogSize = 20 * 1024 * 1024;

/// Nothing here may weaken web security: the bridge's check of origins rests on it.
const QStringList kSwitches{
    "--lang=zh-CN",          "--compensate-for-unstable-pinch-zoom",
    "--disable-pinch",       "--disable-scroll-bounce",
    "--enable-system-flash", "--test-type",
    "--use-mock-keychain",
};

QString prepareLogFile(const QString& version) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/log/" + version;
    makePath(folder);
    QString file = folder + "/cef.log";
    // This runs before the log file is open, so it reports through Qt.
    if (fileSizeQ(file) > kMaxLogSize && removePath(file))
        qDebug("CEF log file exceeded 20MB, removed old log");
    return file;
}

} // namespace

void prepareBrowser() {
    engine::prepare(kLocalScheme);
}

bool configureBrowser() {
    const KVNGlobalConfig& config = *KVNGlobalConfig::instance();
    const bool isStandard = config.edition() == KVNGlobalConfig::kStandardEdition;
    return engine::configure({.userAgent = QString(kUserAgent) + (isStandard ? kStandardEditionMark : ""),
                              .acceptLanguages = kAcceptLanguages,
                              .cacheFolder = config.browserCachePath(false),
                              .logFile = prepareLogFile(config.app().version),
                              .caFile = config.app().caFile,
                              .switches = kSwitches,
                              .serveLocalScheme = serveLocalScheme});
}

bool startBrowser() {
    return engine::start();
}
