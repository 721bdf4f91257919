#include "web/view/version_label.h"

#include "base/files.h"
#include "web/engine/script_text.h"
#include "web/view/resources/local_file_handler.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr char kLabelStyle[] =
    "html::after{position:fixed;bottom:0;left:0;display:block;content:'版本号:%1'; background:red;color:#fff;"
    "font-size:12px;padding:2px 5px;opacity:0.3;pointer-events:none;z-index:100}";

} // namespace

QString localApplicationVersion(const QString& pageUrl) {
    QString path = KVNCefLocalFileResourceHandler::withoutQuery(pageUrl);
    if (!KVNCefLocalFileResourceHandler::convertToAppIndexPath(path))
        return {};
    const QString versionFile = QFileInfo(path).dir().filePath("portal_version");
    return QString::fromUtf8(readWholeFile(versionFile).value_or("")).remove('\n').remove('\r');
}

QString versionLabelScript(const QString& version) {
    // The text stands in a CSS string, which stands in a JavaScript one.
    const QString style = QString(kLabelStyle).arg(QString(version).replace('\\', "\\\\").replace('\'', "\\'"));
    return "{const style = document.createElement('style');style.textContent=" + engine::scriptLiteral(style) +
           ";document.head.appendChild(style);}";
}
