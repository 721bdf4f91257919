// The context menu, downloads, keys, pasting and dragging.

#include "base/files.h"
#include "base/global_config.h"
#include "base/strings.h"
#include "base/user_paths.h"
#include "os/file_dialogs.h"
#include "web/engine/page_view.h"
#include "web/view/cef_handler.h"
#include "web/view/dev_tool_view.h"
#include "web/view/js_delegate.h"
#include "web/view/paste_and_drop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace {

constexpr char kMessagingPage[] = "pc-iframe/im";

} // namespace

void KVNCefHandler::SetShowContextMenu(bool show) {
    withBrowser([this, show] { contextMenuAllowed_ = show; });
}

void KVNCefHandler::extendMenu(QMenu* menu, const engine::MenuClick& click) {
    if (click.isEditable || click.imageUrl.isEmpty())
        return;
    menu->addAction("图片另存为", this, [this, url = click.imageUrl] {
        if (browser_ && isHttpUrl(url.toString()))
            browser_->download(url);
    });
}

QString KVNCefHandler::chooseDownloadPath(const QString& suggestedName) {
    return os::choosePath({.kind = os::FileDialog::Kind::Save,
                           .parent = host_,
                           .start = withTrailingSlash(DirHelper::documentsLocation()) + safeFileName(suggestedName)});
}

void KVNCefHandler::onKeyPressed(int key, Qt::KeyboardModifiers modifiers) {
    if (!modifiers.testFlag(Qt::ControlModifier))
        return;
    if (key == Qt::Key_V)
        PreProcessCtrlVEvent();
    else if (key == Qt::Key_F12 && modifiers.testFlag(Qt::ShiftModifier))
        ShowDevTools();
}

void KVNCefHandler::PreProcessCtrlVEvent() {
    const QString page = url();
    if (!page.contains(kMessagingPage, Qt::CaseInsensitive) || !KVNGlobalConfig::instance()->containsBaseUrl(page))
        return;
    if (const QMimeData* const content = QGuiApplication::clipboard()->mimeData())
        KVNJSDelegate::current().HandleDragOrPasteFilesAndFolders(keepPastedContent(*content), false);
}

bool KVNCefHandler::acceptsDrag(const QMimeData& data) {
    std::vector<std::string> paths = keepDraggedFiles(data);
    const bool isLink = paths.empty() && data.hasUrls();
    KVNJSDelegate::current().HandleDragOrPasteFilesAndFolders(std::move(paths), true);
    dropPending_ = true;
    return !isLink;
}

void KVNCefHandler::ShowDevTools() {
    if (!browser_ || (devTools_ && devTools_->handler().hasBrowser()))
        return;
    devTools_ = new KVNCefDevToolView;
    const KVNCefHandler& tools = devTools_->handler();
    tools.browser_->inspect(*browser_);
    devTools_->show();

    const QString key = toQString(tools.key());
    connect(&tools, &KVNCefHandler::cefBrowserDestroyed, this, [this, key] { emit sigDevToolOpen(key, false); });
    emit sigDevToolOpen(key, true);
}
