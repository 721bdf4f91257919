#pragma once

#include "web/bridge/js_process_module.h"

#include <QMap>
#include <QPointer>

class KVNWebBrowser;
class ShellActions;

/// The module "system": all that a page asks of the client beyond chats, contacts, files in transfer and search.
/// It lives on the GUI thread. Each group of methods has a file of its own; see "method_groups.h".
class KVNJSProcSystemModule : public QObject, public KVNJSProcessModule {
    Q_OBJECT

public:
    KVNJSProcSystemModule();

    /// Loads the agent market's pages into hidden windows, so that "openUrl" has only to show them.
    void preloadPages();
    /// Null unless that absolute URL was preloaded and its window still exists.
    KVNWebBrowser* preloadedWindow(const QString& url) const;

    /// A method that is answered at once, and then done by the windows.
    void registerShellRequest(const char* name, void (ShellActions::*request)());

protected:
    bridge::Params paramsOf(const KVNWebJSData& call) const override;

private:
    void registerMethods();

    QMap<QString, QPointer<KVNWebBrowser>> preloadedWindows_;
};
