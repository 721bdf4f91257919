#pragma once

#include "sandbox/server/http/http_server.h"
#include "tests/support/app_file.h"
#include "tests/support/bridge/browser.h"
#include "tests/support/test.h"
#include "web/bridge/calls.h"
#include "web/bridge/js_process_manager.h"
#include "web/bridge/js_process_module.h"
#include "web/view/cef_view.h"

#include <mutex>

namespace test {

/// A browser whose base URL is `home`, beside a `foreign` host. Both serve "/page", a blank page, and "/pc-iframe/im".
/// The module "probe" has the method "echo", which answers with the call's parameters.
class Site : public testing::Test {
protected:
    using Response = sandbox::HttpResponse;

    /// `appFile` adds to app.dat.
    explicit Site(const QJsonObject& appFile = {});

    /// A page that collects what it is sent in `answers` and `events`, and has `call(module, method, params)`.
    static Response page(const std::string& body = {});
    static QString at(const sandbox::HttpServer& server, const char* path) { return server.url(path).c_str(); }

    /// A visible view that has loaded the URL.
    std::unique_ptr<KVNCefView> open(const QString& url);
    static void load(KVNCefView& view, const QString& url);
    /// The parameters of every "echo" so far.
    std::vector<std::string> echoed() const;
    /// Returns when the program has seen all that the page has sent so far.
    static void drain(KVNCefView& view);

    sandbox::HttpServer home;
    sandbox::HttpServer foreign{"127.0.0.2"};
    const std::shared_ptr<KVNJSProcessModule> probe = std::make_shared<KVNJSProcessModule>();
    /// What was handed to the desktop.
    QStringList opened;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> echoed_;
};

} // namespace test

#define ASSERT_IN_PAGE(view, expression) ASSERT_TRUE(::test::becomesTrue(view, expression))
