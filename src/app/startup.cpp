#include "app/startup.h"

#include "app/storage_notices.h"
#include "app/tool_tip_filter.h"
#include "base/global_config.h"
#include "base/log.h"
#include "base/task_pool.h"
#include "base/user_paths.h"
#include "business/contacts/contacts_biz.h"
#include "business/filetransfer/file_transfer_biz.h"
#include "business/filetransfer/local_file_cache.h"
#include "business/message/message_biz.h"
#include "store/settings/config_biz.h"
#include "web/bridge/filetrans/file_transfer_module.h"
#include "web/bridge/web_view_helper.h"
#include "widgets/theme.h"
#include "widgets/ui_helper.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>

namespace {

constexpr char kQtMessagePattern[] = "[%{time h:mm:ss.zzz} %{threadid}] %{file}:%{line} - %{message}";
constexpr char kQtDebugRules[] = "qt.fonts.debug=true\nqt.qpa.fonts.debug=true";

constexpr char kStyleSheet[] =
    "QScrollBar:vertical {    border: none;    background: transparent;    width: 6px;    margin: 0px;"
    "    border-radius: 3px;}"
    "QScrollBar::handle:vertical {    background: #80999999;    min-height: 20px;    border-radius: 3px;}"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical {    background: none;    height: 0px;}"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical {    background: none;}";

void qtMessageToLog(QtMsgType, const QMessageLogContext&, const QString& message) {
    LOG_INFO("[QDebug]- {}", message);
}

void installTranslation(const QString& path) {
    auto* translator = new QTranslator(qApp);
    if (translator->load(path))
        QCoreApplication::installTranslator(translator);
}

} // namespace

void prepareApplication() {
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication::setOrganizationName("korvane");
    QApplication::setApplicationName("tessaline");
    qSetMessagePattern(kQtMessagePattern);
    KVNWebViewHelper::preInit();
}

void installTranslations() {
    installTranslation(":/resource/translations/tessaline_zh_CN.qm");
    installTranslation(QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qt_zh_CN.qm");
}

void startLogging(bool withQtMessages) {
    LogHolder::instance()->LoggerSetup(static_cast<int>(logging::Level::Info));
    if (withQtMessages) {
        QLoggingCategory::setFilterRules(kQtDebugRules);
        qInstallMessageHandler(qtMessageToLog);
    }
    const QString environment = KVNGlobalConfig::instance()->currentEnvKey();
    LOG_INFO("[Login] start app: Current env is : {}", environment);
    UserPathHelper::instance()->setEnvironment(environment);
}

void openSettings() {
    CGlobalConfigBiz::instance()->openInBackground();
}

void platformStartup() {
    showStorageNotices();
    ZRPlatform::ZRTaskPool::instance();
    ZRLocalFileCacheMgr::instance();
    CContactsBiz::instance();
    CIMMessageBiz::instance();
    CFileTransferMgrBiz::instance();
    KVNJSProcFileTransferModule::installAutoDownload();
}

void applyLook() {
    ui::applyApplicationFont();
    QApplication::setWindowIcon(QIcon(ui::kLogo));
    qApp->setStyleSheet(kStyleSheet);
    KVNUIHelper::instance()->loadIconFont();

    auto* toolTips = new KVNCustomizedAppEventFilter;
    toolTips->setParent(qApp);
    qApp->installEventFilter(toolTips);
}
