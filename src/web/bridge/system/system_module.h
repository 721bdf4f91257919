#pragma once

#include "web/bridge/js_process_module.h"

#include <QObject>

/// The module "system": all that a page asks of the client beyond chats, contacts, files in transfer and search.
/// It lives on the GUI thread. Each group of methods has a file of its own; see "method_groups.h".
class KVNJSProcSystemModule : public QObject, public KVNJSProcessModule {
    Q_OBJECT

public:
    KVNJSProcSystemModule();

private:
    void registerMethods();
};
